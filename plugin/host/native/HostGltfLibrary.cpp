// The Ruby face of the host's glTF files, module Sketchup::GltfLibrary:
// - load(path, file_bytes, buffer_bytes, image_bytes): a Hash of "buffers" (Strings), "images"
//   (Strings, empty where the document names no file of its own) and "warnings" (the library's);
// - decode_meshopt(compressed, count, stride, mode, filter): a buffer view of
//   EXT_meshopt_compression decoded (MeshoptDecoder), a String;
// - decode_draco(compressed, [[id, width], ...], max_vertices): a primitive of
//   KHR_draco_mesh_compression decoded (DracoDecoder): { "indices" => String of 32-bit unsigned
//   integers, "attributes" => [String of 32-bit floats, ...] in the order asked }.
// Each raises Sketchup::GltfLibrary::Error with the reason. Ruby's arguments are read before any
// C++ object lives, the work is done in C++, the Ruby objects are made afterwards under
// rb_protect, and a Ruby error or a C++ exception leaves every C++ scope before it is raised.
#include "DracoDecoder.h"
#include "GltfFileLoader.h"
#include "MeshoptDecoder.h"

#include <ruby.h>

#include <cstring>
#include <new>

namespace {

VALUE errorClass = Qnil;

using Vistrel::Host::GltfFileContent;

VALUE strings(const std::vector<std::string>& texts)
{
    VALUE list = rb_ary_new_capa(static_cast<long>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        rb_ary_push(list, rb_str_new(texts[i].data(), static_cast<long>(texts[i].size())));
    }
    return list;
}

// Runs under rb_protect: makes the Hash of the loaded content (no C++ object of its own).
VALUE hashOf(VALUE pointer)
{
    const auto* content = reinterpret_cast<const GltfFileContent*>(pointer);
    VALUE hash = rb_hash_new();
    rb_hash_aset(hash, rb_str_new_cstr("buffers"), strings(content->buffers));
    rb_hash_aset(hash, rb_str_new_cstr("images"), strings(content->images));
    rb_hash_aset(hash, rb_str_new_cstr("warnings"),
                 rb_str_new(content->warnings.data(), static_cast<long>(content->warnings.size())));
    return hash;
}

// The one edge of every function Ruby calls, after it has read Ruby's arguments: runs the C++
// work, which answers false with its reason or makes its Ruby result under rb_protect, and raises
// what failed (a Ruby error, a refusal, a C++ exception) once every C++ scope of the work is left.
template <class Work>
VALUE edge(const Work& work)
{
    VALUE result = Qnil;
    int state = 0;
    char reason[400] = {};
    bool failed = false;
    try {
        std::string error;
        if (!work(result, state, error)) {
            std::strncpy(reason, error.c_str(), sizeof(reason) - 1);
            failed = true;
        }
    } catch (const std::bad_alloc&) {
        std::strncpy(reason, "not enough memory", sizeof(reason) - 1);
        failed = true;
    } catch (const std::exception& failure) {
        std::strncpy(reason, failure.what(), sizeof(reason) - 1);
        failed = true;
    }
    if (state != 0) {
        rb_jump_tag(state);
    }
    if (failed) {
        rb_raise(errorClass, "%s", reason);
    }
    return result;
}

VALUE load(VALUE, VALUE path, VALUE fileBytes, VALUE bufferBytes, VALUE imageBytes)
{
    const char* text = StringValueCStr(path);
    const Vistrel::Host::GltfFileLimits limits{NUM2SIZET(fileBytes), NUM2SIZET(bufferBytes), NUM2SIZET(imageBytes)};
    return edge([&](VALUE& result, int& state, std::string& error) {
        GltfFileContent content;
        if (!Vistrel::Host::LoadGltfFile(text, limits, content, error)) {
            return false;
        }
        result = rb_protect(hashOf, reinterpret_cast<VALUE>(&content), &state);
        return true;
    });
}

// Runs under rb_protect: the String of the bytes.
VALUE stringOf(VALUE pointer)
{
    const std::string& bytes = *reinterpret_cast<const std::string*>(pointer);
    return rb_str_new(bytes.data(), static_cast<long>(bytes.size()));
}

VALUE decodeMeshopt(VALUE, VALUE compressed, VALUE count, VALUE stride, VALUE mode, VALUE filter)
{
    Check_Type(compressed, T_STRING);
    const std::size_t elements = NUM2SIZET(count);
    const std::size_t size = NUM2SIZET(stride);
    const char* modeText = StringValueCStr(mode);
    const char* filterText = StringValueCStr(filter);
    return edge([&](VALUE& result, int& state, std::string& error) {
        std::string out;
        const std::string input(RSTRING_PTR(compressed), static_cast<std::size_t>(RSTRING_LEN(compressed)));
        if (!Vistrel::Host::DecodeMeshopt(input, elements, size, modeText, filterText, out, error)) {
            return false;
        }
        result = rb_protect(stringOf, reinterpret_cast<VALUE>(&out), &state);
        return true;
    });
}

// Runs under rb_protect: the Hash of a decoded mesh.
VALUE meshOf(VALUE pointer)
{
    const auto* mesh = reinterpret_cast<const Vistrel::Host::DracoMesh*>(pointer);
    VALUE hash = rb_hash_new();
    rb_hash_aset(hash, rb_str_new_cstr("indices"),
                 rb_str_new(reinterpret_cast<const char*>(mesh->indices.data()),
                            static_cast<long>(mesh->indices.size() * sizeof(std::uint32_t))));
    VALUE attributes = rb_ary_new();
    for (std::size_t i = 0; i < mesh->attributes.size(); ++i) {
        rb_ary_push(attributes, rb_str_new(reinterpret_cast<const char*>(mesh->attributes[i].data()),
                                           static_cast<long>(mesh->attributes[i].size() * sizeof(float))));
    }
    rb_hash_aset(hash, rb_str_new_cstr("attributes"), attributes);
    return hash;
}

VALUE decodeDraco(VALUE, VALUE compressed, VALUE wanted, VALUE maxVertices)
{
    Check_Type(compressed, T_STRING);
    Check_Type(wanted, T_ARRAY);
    const long count = RARRAY_LEN(wanted);
    for (long i = 0; i < count; ++i) {
        const VALUE pair = rb_ary_entry(wanted, i);
        Check_Type(pair, T_ARRAY);
        if (RARRAY_LEN(pair) != 2 || !FIXNUM_P(rb_ary_entry(pair, 0)) || !FIXNUM_P(rb_ary_entry(pair, 1))) {
            rb_raise(rb_eArgError, "each attribute is [id, width], two small integers");
        }
    }
    const std::size_t most = NUM2SIZET(maxVertices);
    return edge([&](VALUE& result, int& state, std::string& error) {
        std::vector<Vistrel::Host::DracoAttribute> attributes;
        for (long i = 0; i < count; ++i) {
            const VALUE pair = rb_ary_entry(wanted, i);
            attributes.push_back({FIX2INT(rb_ary_entry(pair, 0)), FIX2INT(rb_ary_entry(pair, 1))});
        }
        Vistrel::Host::DracoMesh mesh;
        const std::string input(RSTRING_PTR(compressed), static_cast<std::size_t>(RSTRING_LEN(compressed)));
        if (!Vistrel::Host::DecodeDraco(input, attributes, most, mesh, error)) {
            return false;
        }
        result = rb_protect(meshOf, reinterpret_cast<VALUE>(&mesh), &state);
        return true;
    });
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void Init_vistrel_host_gltf()
{
    VALUE sketchup = rb_define_module("Sketchup");
    VALUE library = rb_define_module_under(sketchup, "GltfLibrary");
    errorClass = rb_define_class_under(library, "Error", rb_eStandardError);
    rb_gc_register_address(&errorClass);
    (rb_define_module_function)(library, "load", reinterpret_cast<VALUE (*)(ANYARGS)>(load), 4);
    (rb_define_module_function)(library, "decode_meshopt", reinterpret_cast<VALUE (*)(ANYARGS)>(decodeMeshopt), 5);
    (rb_define_module_function)(library, "decode_draco", reinterpret_cast<VALUE (*)(ANYARGS)>(decodeDraco), 3);
}
}
