// The Ruby face of the host's glTF loading, Sketchup::GltfLibrary.load(path, file_bytes,
// buffer_bytes, image_bytes): a Hash of "buffers" (Strings), "images" (Strings, empty where the
// document names no file of its own) and "warnings" (the library's text), or
// Sketchup::GltfLibrary::Error with the library's reason. The work is done in C++ first; the
// Ruby objects are made afterwards under rb_protect, and a Ruby error or a C++ exception leaves
// every C++ scope before it is raised.
#include "GltfFileLoader.h"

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

// The edge: Ruby's arguments are read before any C++ object lives; what failed is raised after
// the last one is gone.
VALUE load(VALUE, VALUE path, VALUE fileBytes, VALUE bufferBytes, VALUE imageBytes)
{
    const char* text = StringValueCStr(path);
    const Vistrel::Host::GltfFileLimits limits{NUM2SIZET(fileBytes), NUM2SIZET(bufferBytes), NUM2SIZET(imageBytes)};
    VALUE result = Qnil;
    int state = 0;
    char reason[400] = {};
    bool failed = false;
    try {
        GltfFileContent content;
        std::string error;
        if (Vistrel::Host::LoadGltfFile(text, limits, content, error)) {
            result = rb_protect(hashOf, reinterpret_cast<VALUE>(&content), &state);
        } else {
            std::strncpy(reason, error.c_str(), sizeof(reason) - 1);
            failed = true;
        }
    } catch (const std::bad_alloc&) {
        std::strncpy(reason, "not enough memory to load the file", sizeof(reason) - 1);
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

} // namespace

extern "C" {

__attribute__((visibility("default"))) void Init_vistrel_host_gltf()
{
    VALUE sketchup = rb_define_module("Sketchup");
    VALUE library = rb_define_module_under(sketchup, "GltfLibrary");
    errorClass = rb_define_class_under(library, "Error", rb_eStandardError);
    rb_gc_register_address(&errorClass);
    (rb_define_module_function)(library, "load", reinterpret_cast<VALUE (*)(ANYARGS)>(load), 4);
}
}
