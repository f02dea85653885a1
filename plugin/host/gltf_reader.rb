# Reads a glTF 2.0 file (a .gltf text with its buffers and images, or a binary .glb) into a plain
# description of a host document: its materials, component definitions with their faces and
# placed instances, and, for a file this host saved, the document's own data (scenes, settings,
# layers, attribute dictionaries). Everything is checked here, before anything of a model is
# touched: a file that is not glTF 2.0, is cut short, points outside its buffers or is larger
# than the bounds below raises ModelFileError with what is wrong, and a model is never half read.
#
# glTF is in metres with y up; the host is in inches with z up: positions and transformations are
# converted on the way in (GltfAxes). Triangles become faces (a file of this host keeps which
# triangles make up one face); a mesh placed by several nodes becomes one component definition
# with its instances, every other node with content a group.
#
# Materials take glTF's metallic-roughness factors, alpha mode, emission and the extensions of
# transmission, index of refraction, emissive strength and clearcoat (GltfMaterials says what they
# become); a base colour texture keeps its texture transform in the faces' UVs. Punctual lights
# become the plug-in's light components, a directional light the host's sun. An image that is
# missing or an extension the host does not read that the file does not require leaves a warning
# (Document#warnings) and the rest of the model opens; a required one refuses the file.

require 'json'
require 'base64'
require_relative 'gltf_materials'
require_relative 'texture_png'

module Sketchup
  class ModelFileError < StandardError; end

  # The change of axes and units between glTF (metres, y up) and the host (inches, z up).
  module GltfAxes
    INCHES_PER_METRE = 1 / 0.0254
    # Column-major, as Geom::Transformation holds it: x stays, glTF's y becomes z, z becomes -y.
    TO_HOST = [1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1].map { |v| v * INCHES_PER_METRE }.tap { |m| m[15] = 1.0 }
    TO_GLTF = [1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1].map { |v| v / INCHES_PER_METRE }.tap { |m| m[15] = 1.0 }
    IDENTITY = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0].freeze

    module_function

    def multiply(a, b) = (0...16).map { |i| (0...4).sum { |k| a[k * 4 + i % 4] * b[i / 4 * 4 + k] } }
    def to_host_matrix(m) = multiply(multiply(TO_HOST, m), TO_GLTF)
    def to_gltf_matrix(m) = multiply(multiply(TO_GLTF, m), TO_HOST)
    def to_host_point(x, y, z) = [x * INCHES_PER_METRE, -z * INCHES_PER_METRE, y * INCHES_PER_METRE]
    def to_gltf_point(x, y, z) = [x / INCHES_PER_METRE, z / INCHES_PER_METRE, -y / INCHES_PER_METRE]

    # glTF's colour factors are linear; the host's colours are sRGB bytes.
    def srgb_byte(linear)
      c = linear.clamp(0.0, 1.0)
      ((c <= 0.0031308 ? 12.92 * c : 1.055 * c**(1 / 2.4) - 0.055) * 255).round
    end

    def linear(byte)
      c = byte.to_f / 255
      c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055)**2.4
    end
  end

  class GltfReader
    # The host's own extension (plugin/host/native, built beside the plug-in's module) loads a
    # file's buffers and images through tinygltf; without it, or where the library cannot load a
    # file, the reader reads them itself (and names what is wrong with a file it refuses).
    def self.library
      return @library if defined?(@library)

      folder = ENV.fetch('VISTREL_PLUGIN_BINARY_DIR', nil)
      file = folder && File.join(folder, 'vistrel_host_gltf.so')
      @library = begin
        file && File.file?(file) && require(file) ? Sketchup::GltfLibrary : nil
      rescue LoadError
        nil
      end
      @library ||= defined?(Sketchup::GltfLibrary) ? Sketchup::GltfLibrary : nil
    end

    MAX_FILE_BYTES = 256 * 1024 * 1024     # the .gltf or .glb itself
    MAX_BUFFER_BYTES = 512 * 1024 * 1024   # all buffers together
    MAX_IMAGE_BYTES = 64 * 1024 * 1024     # one image
    MAX_TRIANGLES = 2_000_000              # faces of all definitions: 1.4 to 2.3 GiB a million at export
    MAX_NODES = 100_000
    MAX_INSTANCES = 100_000                # instances placed, nested ones counted once per placement
    MAX_DEPTH = 64                         # nesting of nodes
    MAX_COORDINATE = 1e10                  # inches, about 250 000 km: beyond it a file is not a model
    GLB_MAGIC = 0x46546C67
    GLB_JSON = 0x4E4F534A
    GLB_BIN = 0x004E4942
    COMPONENTS = { 5120 => ['c', 1], 5121 => ['C', 1], 5122 => ['s<', 2], 5123 => ['S<', 2], 5125 => ['L<', 4],
                   5126 => ['e', 4] }.freeze
    NORMALIZE = { 5120 => 127.0, 5121 => 255.0, 5122 => 32_767.0, 5123 => 65_535.0 }.freeze
    WIDTHS = { 'SCALAR' => 1, 'VEC2' => 2, 'VEC3' => 3, 'VEC4' => 4, 'MAT2' => 4, 'MAT3' => 9, 'MAT4' => 16 }.freeze
    IMAGE_TYPES = { "\x89PNG".b => 'png', "\xFF\xD8\xFF".b => 'jpg' }.freeze
    # The extensions read as the standard defines them.
    EXTENSIONS = %w[KHR_lights_punctual KHR_materials_transmission KHR_materials_ior KHR_materials_emissive_strength
                    KHR_materials_clearcoat KHR_texture_transform KHR_mesh_quantization].freeze
    # Positions and texture coordinates of quantized meshes: floats or (normalized) integers.
    POSITION_TYPES = [5126, 5120, 5121, 5122, 5123].freeze
    UV_TYPES = [5126, 5120, 5121, 5122, 5123].freeze
    # The host's light instance turns its z axis (where the plug-in's spot shines) onto the glTF
    # node's -z, which is the host's y in the node's frame: a quarter turn about x.
    LIGHT_FRAME = [1.0, 0, 0, 0, 0, 0, -1.0, 0, 0, 1.0, 0, 0, 0, 0, 0, 1.0].freeze

    # values: the glTF values the material was made from (GltfMaterials::DEFAULTS' keys, with the
    # host colour they made); uv: [texture coordinate set, 2x3 matrix] of its base colour texture.
    MaterialSpec = Struct.new(:name, :color, :alpha, :image, :texture_size, :colorize, :attributes, :values, :uv)
    # One primitive's faces: its points' coordinates flat (x, y, z each, inches), the faces as
    # lists of 0-based point numbers, u, v per point (flat) or nil, material indices or nil.
    FaceBatch = Struct.new(:coordinates, :polygons, :uvs, :material, :back)
    # faces: FaceBatch each.
    DefinitionSpec = Struct.new(:name, :group, :faces, :children, :attributes)
    InstanceSpec = Struct.new(:name, :definition, :matrix, :attributes, :layer, :hidden, :material)
    # top: the DefinitionSpec of the model's own entities; settings: what this host saved, or {};
    # own: whether this host wrote the file; sun: the file's directional light ({ 'direction' =>
    # host vector towards the sun, 'name', 'color', 'intensity' }) or nil; camera: its first
    # camera as the host's view ({ 'eye', 'target', 'up', 'perspective', 'fov' or 'height' }) or
    # nil; warnings: texts of what was left out.
    Document = Struct.new(:materials, :definitions, :top, :settings, :own, :sun, :warnings, :camera)

    # progress: called with the triangles read so far and those the file holds, as reading goes.
    def self.read(path, progress = nil) = new(path).tap { |reader| reader.progress = progress }.read

    attr_writer :progress

    def initialize(path)
      @path = path.to_s
      @folder = File.dirname(File.expand_path(@path))
      @buffer_bytes = 0
      @triangles = 0
      @instances = 0
      @warnings = []
      @light_definitions = {}
      @light_colors = {}
    end

    def read
      json, @bin = load_container
      @gltf = parse_json(json)
      check_asset
      @loaded = library_content
      @buffers = []
      @materials = materials = list('materials').each_with_index.map { |m, i| material(m, i) }
      @lights = punctual_lights
      @definitions = []
      @keys = {}
      @uses = Hash.new(0)
      roots = scene_roots
      count_uses(roots)
      own = @own = roots.length == 1 && extras(node(roots[0]))['vistrel'] == 'model'
      top = if own
              content(roots[0], 'model', [])
            else
              DefinitionSpec.new('', false, [], roots.filter_map { |r| instance(r, []) }, {})
            end
      Document.new(materials, @definitions, top, own ? settings : {}, own, own ? nil : sun(roots), @warnings,
                   own ? nil : view_camera(roots))
    rescue ModelFileError
      raise
    rescue JSON::NestingError, SystemStackError
      refuse('nests its JSON too deeply')
    rescue SystemCallError, IOError => e
      refuse("cannot be read (#{e.message})")
    rescue StandardError => e
      # A file this reader does not foresee is still only refused (the fuzz test looks for these).
      refuse("cannot be read (the reader failed: #{e.class}: #{e.message[0, 200]})")
    end

    private

    def refuse(what) = raise(ModelFileError, "#{File.basename(@path)}: #{what}")
    def warning(what) = @warnings << "#{File.basename(@path)}: #{what}"

    # --- the container: the JSON text and a .glb's binary chunk ---------------------------------

    def load_container
      size = File.size(@path)
      refuse("is larger than #{MAX_FILE_BYTES >> 20} MiB") if size > MAX_FILE_BYTES
      data = File.binread(@path)
      return [data, nil] unless data.byteslice(0, 4)&.unpack1('L<') == GLB_MAGIC

      refuse('is cut short in its header') if data.bytesize < 20
      _, version, length = data.unpack('L<3')
      refuse("is binary glTF version #{version}, not 2") unless version == 2
      refuse("says it holds #{length} bytes but has #{data.bytesize}") if length > data.bytesize || length < 20
      chunks = {}
      offset = 12
      while offset + 8 <= length
        chunk_length, type = data.unpack("@#{offset}L<2")
        refuse('has a chunk that runs past its end') if offset + 8 + chunk_length > length
        chunks[type] ||= data.byteslice(offset + 8, chunk_length)
        offset += 8 + ((chunk_length + 3) & ~3)
      end
      json = chunks[GLB_JSON] or refuse('has no JSON chunk')
      [json, chunks[GLB_BIN]]
    end

    def parse_json(text)
      text = text.dup.force_encoding('UTF-8')
      refuse('is not UTF-8 text') unless text.valid_encoding?
      value = JSON.parse(text.delete_prefix("\uFEFF"), max_nesting: 64)
      refuse('is not a glTF document (no JSON object)') unless value.is_a?(Hash)
      value
    rescue JSON::ParserError => e
      refuse("is not valid JSON (#{e.message.lines.first.to_s.strip[0, 120]})")
    end

    def check_asset
      version = @gltf['asset'].is_a?(Hash) && @gltf['asset']['version']
      refuse('has no asset version: not a glTF 2.0 document') unless version.is_a?(String)
      refuse("is glTF #{version}; the host reads glTF 2.0") unless version.start_with?('2.')
      required = @gltf.fetch('extensionsRequired', [])
      used = @gltf.fetch('extensionsUsed', [])
      refuse('has a malformed extensionsRequired') unless required.is_a?(Array) && required.all?(String)
      refuse('has a malformed extensionsUsed') unless used.is_a?(Array) && used.all?(String)
      unread = required - EXTENSIONS - decoded_extensions
      refuse("needs the glTF extension #{unread.first}, which the host does not read") unless unread.empty?
      (used - EXTENSIONS - decoded_extensions).uniq.each do |name|
        warning("uses the glTF extension #{name}, which the host does not read: what it adds is left out")
      end
    end

    # --- checked access to the document ---------------------------------------------------------

    def list(name)
      value = @gltf.fetch(name, [])
      refuse("has a malformed '#{name}' (not a list)") unless value.is_a?(Array)
      value.each { |item| refuse("has a malformed entry in '#{name}'") unless item.is_a?(Hash) }
      value
    end

    def item(name, index, what)
      items = list(name)
      refuse("#{what} refers to #{name} #{index.inspect}, which does not exist") unless index.is_a?(Integer) &&
                                                                                      index >= 0 && index < items.length
      items[index]
    end

    def node(index) = item('nodes', index, 'a node')

    def integer(hash, key, default = nil, min: 0, max: nil)
      value = hash.fetch(key, default)
      refuse("has a malformed '#{key}' (#{value.inspect[0, 40]})") unless value.is_a?(Integer) && value >= min &&
                                                                        (max.nil? || value <= max)
      value
    end

    def numbers(value, count, what)
      unless value.is_a?(Array) && value.length == count && value.all? { |v| v.is_a?(Numeric) && v.to_f.finite? }
        refuse("has a malformed #{what}")
      end
      value.map(&:to_f)
    end

    def extras(hash)
      value = hash['extras']
      value.is_a?(Hash) ? value : {}
    end

    # --- buffers and accessors ------------------------------------------------------------------

    # What the glTF library loaded ({ 'buffers', 'images', 'warnings' }), or nil.
    def library_content
      library = self.class.library or return nil
      library.load(File.expand_path(@path), MAX_BUFFER_BYTES, MAX_BUFFER_BYTES, MAX_IMAGE_BYTES)
    rescue library::Error
      nil
    end

    def buffer(index)
      @buffers[index] ||= begin
        spec = item('buffers', index, 'a buffer view')
        length = integer(spec, 'byteLength', nil, min: 1)
        data = if @loaded then @loaded['buffers'][index]
               elsif spec.key?('uri') then uri_bytes(spec['uri'], 'buffer')
               else @bin
               end
        refuse("has no binary chunk for buffer #{index}") if data.nil?
        refuse("has buffer #{index} shorter than its byteLength #{length}") if data.bytesize < length
        @buffer_bytes += length
        refuse("has buffers larger than #{MAX_BUFFER_BYTES >> 20} MiB together") if @buffer_bytes > MAX_BUFFER_BYTES
        data.byteslice(0, length)
      end
    end

    # The bytes of a data URI or of a file beside the document (never one outside its folder).
    def uri_bytes(uri, what, limit = MAX_BUFFER_BYTES)
      refuse("has a malformed #{what} uri") unless uri.is_a?(String)
      if uri.start_with?('data:')
        comma = uri.index(',') or refuse("has a malformed data uri for a #{what}")
        refuse("has a #{what} data uri that is not base64") unless uri[0, comma].end_with?(';base64')
        refuse("has a #{what} larger than #{limit >> 20} MiB") if uri.length - comma > limit * 4 / 3 + 4
        return Base64.strict_decode64(uri[(comma + 1)..])
      end
      refuse("names a #{what} by a uri the host does not fetch (#{uri[0, 60]})") if uri.match?(/\A[a-z][a-z0-9+.-]*:/i)
      file = File.expand_path(unescaped(uri), @folder)
      refuse("names a #{what} outside its folder (#{uri[0, 60]})") unless file.start_with?(@folder + File::SEPARATOR)
      refuse("names a #{what} that is missing (#{uri[0, 60]})") unless File.file?(file)
      refuse("has a #{what} larger than #{limit >> 20} MiB") if File.size(file) > limit
      File.binread(file)
    rescue ArgumentError
      refuse("has a #{what} data uri that is not valid base64")
    end

    # Whether the host's extension decodes EXT_meshopt_compression (with meshoptimizer), and
    # KHR_draco_mesh_compression (with Draco).
    def meshopt? = self.class.library.respond_to?(:decode_meshopt)
    def draco? = self.class.library.respond_to?(:decode_draco)
    def decoded_extensions = (meshopt? ? ['EXT_meshopt_compression'] : []) + (draco? ? ['KHR_draco_mesh_compression'] : [])

    # A primitive of KHR_draco_mesh_compression: its positions, texture coordinates and indices
    # decoded, as the values of the accessors it names (which hold no data of their own).
    def draco(primitive, mesh)
      spec = hash_at(hash_at(primitive, 'extensions'), 'KHR_draco_mesh_compression')
      return if spec.empty? || !draco?

      ids = spec['attributes']
      attributes = primitive['attributes']
      refuse("has a malformed compressed primitive in mesh #{mesh}") unless ids.is_a?(Hash) && attributes.is_a?(Hash)
      wanted = ids.select { |name, id| id.is_a?(Integer) && id.between?(0, 65_535) && attributes.key?(name) &&
                                       (name == 'POSITION' || name.start_with?('TEXCOORD_')) }
      data, offset, length, = view_bytes(integer(spec, 'bufferView'))
      decoded = self.class.library.decode_draco(data.byteslice(offset, length),
                                                wanted.map { |name, id| [id, name == 'POSITION' ? 3 : 2] }, 3 * MAX_TRIANGLES * 4)
      @draco ||= {}
      @draco[primitive['indices']] = decoded['indices'].unpack('L<*').map { |i| [i] } if primitive.key?('indices')
      wanted.keys.zip(decoded['attributes']) do |name, values|
        @draco[attributes[name]] = values.unpack('e*').each_slice(name == 'POSITION' ? 3 : 2).to_a
      end
    rescue self.class.library::Error => e
      refuse("#{e.message} (mesh #{mesh})")
    end

    # A buffer view of EXT_meshopt_compression, decoded once; counted among the buffers' bytes.
    def decoded_view(index, view, spec)
      @decoded ||= {}
      bytes = @decoded[index] ||= begin
        data = buffer(integer(spec, 'buffer'))
        offset = integer(spec, 'byteOffset', 0)
        length = integer(spec, 'byteLength', nil, min: 1)
        refuse("has compressed buffer view #{index} beyond its buffer") if offset + length > data.bytesize
        count = integer(spec, 'count', nil, min: 1, max: 3 * MAX_TRIANGLES * 4)
        stride = integer(spec, 'byteStride', nil, min: 1, max: 256)
        @buffer_bytes += count * stride
        refuse("has buffers larger than #{MAX_BUFFER_BYTES >> 20} MiB together") if @buffer_bytes > MAX_BUFFER_BYTES
        mode = spec['mode']
        filter = spec.fetch('filter', 'NONE')
        refuse("has a malformed compressed buffer view #{index}") unless mode.is_a?(String) && filter.is_a?(String)
        self.class.library.decode_meshopt(data.byteslice(offset, length), count, stride, mode, filter)
      rescue self.class.library::Error => e
        refuse("#{e.message} (buffer view #{index})")
      end
      [bytes, 0, bytes.bytesize, view['byteStride']]
    end

    # A relative uri's path with its %XX escapes replaced by their bytes.
    def unescaped(uri) = uri.gsub(/%([0-9a-f]{2})/i) { Regexp.last_match(1).hex.chr }

    def view_bytes(index)
      view = item('bufferViews', index, 'an accessor or image')
      compressed = hash_at(hash_at(view, 'extensions'), 'EXT_meshopt_compression')
      return decoded_view(index, view, compressed) if meshopt? && !compressed.empty?

      data = buffer(integer(view, 'buffer'))
      offset = integer(view, 'byteOffset', 0)
      length = integer(view, 'byteLength', nil, min: 1)
      refuse("has buffer view #{index} beyond its buffer") if offset + length > data.bytesize
      [data, offset, length, view['byteStride']]
    end

    # An accessor's elements as arrays of numbers (floats, or integers for indices).
    def accessor(index, types, components)
      spec = item('accessors', index, 'a mesh')
      type = spec['type']
      unless types.include?(type)
        refuse("has accessor #{index} of type #{type.inspect}, where #{types.join(' or ')} is needed")
      end
      component = spec['componentType']
      refuse("has accessor #{index} of component type #{component.inspect}") unless components.include?(component)
      count = integer(spec, 'count', nil, min: 1, max: 3 * MAX_TRIANGLES * 4)
      width = WIDTHS.fetch(type)
      return decoded_values(index, count) if @draco&.key?(index)

      values = if spec.key?('bufferView')
                 elements(spec, index, component, width, count, stride: true)
               else
                 Array.new(count) { Array.new(width, 0) }
               end
      sparse(spec['sparse'], index, component, width, values) if spec.key?('sparse')
      if component != 5126 && spec['normalized']
        scale = NORMALIZE.fetch(component) { refuse("has accessor #{index} normalized with 32-bit integers") }
        values.map! { |v| v.map { |c| [c / scale, -1.0].max } }
      end
      if component == 5126 && !values.all? { |v| v.all?(&:finite?) }
        refuse("has accessor #{index} holding a number that is not finite")
      end
      values
    end

    # The values a compressed primitive decoded for an accessor, as many as the accessor counts.
    def decoded_values(index, count)
      values = @draco[index]
      refuse("has accessor #{index} whose count does not match its compressed mesh") unless values.length == count
      refuse("has accessor #{index} holding a number that is not finite") unless values.all? { |v| v.all?(&:finite?) }
      values
    end

    # `count` elements of `width` components from the buffer view and byte offset `spec` names
    # (an accessor's, or a sparse accessor's indices or values, which are tightly packed).
    def elements(spec, index, component, width, count, stride: false)
      format, size = COMPONENTS.fetch(component)
      element = size * width
      data, offset, length, given = view_bytes(spec['bufferView'])
      given = nil unless stride
      stride = given.nil? ? element : integer({ 's' => given }, 's', nil, min: element, max: 252)
      start = offset + integer(spec, 'byteOffset', 0)
      refuse("has accessor #{index} beyond its buffer view") if start - offset + stride * (count - 1) + element > length
      if stride == element
        data.byteslice(start, count * element).unpack("#{format}#{count * width}").each_slice(width).to_a
      else
        Array.new(count) { |i| data.unpack("@#{start + i * stride}#{format}#{width}") }
      end
    end

    # A sparse accessor's substitutes, in place: its values at its (increasing) indices.
    def sparse(spec, index, component, width, values)
      refuse("has accessor #{index} with malformed sparse values") unless spec.is_a?(Hash) &&
                                                                          spec['indices'].is_a?(Hash) &&
                                                                          spec['values'].is_a?(Hash)
      count = integer(spec, 'count', nil, min: 1, max: values.length)
      kind = spec['indices']['componentType']
      refuse("has accessor #{index} with sparse indices of type #{kind.inspect}") unless [5121, 5123, 5125].include?(kind)
      at = elements(spec['indices'], index, kind, 1, count).map(&:first)
      unless at.each_cons(2).all? { |a, b| a < b } && at.last < values.length
        refuse("has accessor #{index} with sparse indices out of order or beyond its count")
      end
      at.zip(elements(spec['values'], index, component, width, count)) { |i, value| values[i] = value }
    end

    # --- materials ------------------------------------------------------------------------------

    def material(spec, index)
      pbr = hash_at(spec, 'pbrMetallicRoughness')
      values = material_values(spec, pbr, index)
      factor = values['baseColorFactor']
      own = extras(spec)
      name = own['name'].is_a?(String) ? own['name'] : spec['name']
      name = "Material #{index + 1}" unless name.is_a?(String) && !name.empty?
      metal_texture(pbr['metallicRoughnessTexture'], values, index, name) if pbr['metallicRoughnessTexture'].is_a?(Hash)
      size = own.key?('textureSize') ? numbers(own['textureSize'], 2, "texture size of material #{index}") : nil
      reference = pbr['baseColorTexture'].is_a?(Hash) ? pbr['baseColorTexture'] : nil
      image = reference && texture_image(reference, index, name)
      color = own['color'].is_a?(Array) ? numbers(own['color'], 4, "colour of material #{index}").map(&:to_i) : nil
      # glTF multiplies the texture by the factor: the host tints a texture to a colour, the
      # texture's average times the factor.
      tint = image && !own.key?('colorize') && factor.first(3).any? { |c| c < 0.999 }
      color ||= tinted_color(image, factor) if tint
      color ||= factor.first(3).map { |c| GltfAxes.srgb_byte(c) } + [255]
      color = color.map { |c| c.clamp(0, 255) }
      values['hostColor'] = color.first(3)
      alpha = if own['alpha'].is_a?(Numeric) then own['alpha'].to_f.clamp(0.0, 1.0)
              elsif own.key?('color') then factor[3].clamp(0.0, 1.0)
              else GltfMaterials.opacity(values)
              end
      MaterialSpec.new(name, color, alpha, image, size&.map { |s| s.positive? ? s : 1.0 },
                       own['colorize'] == true || tint == true, attributes(own, "material #{index}"), values,
                       image && uv_transform(reference, index))
    end

    def hash_at(spec, key)
      value = spec[key]
      value.is_a?(Hash) ? value : {}
    end

    def unit(spec, key, default, what, max: 1.0)
      return default unless spec.key?(key)

      value = numbers([spec[key]], 1, what).first
      refuse("has a malformed #{what}") unless value >= 0.0 && value <= max
      value
    end

    # The material's glTF values, glTF's defaults for what it leaves out (GltfMaterials::DEFAULTS).
    def material_values(spec, pbr, index)
      what = "material #{index}"
      extensions = hash_at(spec, 'extensions')
      factor = pbr.key?('baseColorFactor') ? numbers(pbr['baseColorFactor'], 4, "colour of #{what}") : [1.0] * 4
      mode = spec.fetch('alphaMode', 'OPAQUE')
      refuse("has a malformed alpha mode of #{what}") unless %w[OPAQUE MASK BLEND].include?(mode)
      transmission = hash_at(extensions, 'KHR_materials_transmission')
      clearcoat = hash_at(extensions, 'KHR_materials_clearcoat')
      strength = hash_at(extensions, 'KHR_materials_emissive_strength')
      values = GltfMaterials::DEFAULTS.merge(
        'baseColorFactor' => factor.map { |c| c.clamp(0.0, 1.0) },
        'metallicFactor' => unit(pbr, 'metallicFactor', 1.0, "metallic factor of #{what}"),
        'roughnessFactor' => unit(pbr, 'roughnessFactor', 1.0, "roughness factor of #{what}"),
        'alphaMode' => mode, 'alphaCutoff' => unit(spec, 'alphaCutoff', 0.5, "alpha cutoff of #{what}", max: Float::MAX),
        'doubleSided' => spec['doubleSided'] == true,
        'emissiveFactor' => spec.key?('emissiveFactor') ? numbers(spec['emissiveFactor'], 3, "emission of #{what}") : [0.0] * 3,
        'emissiveStrength' => unit(strength, 'emissiveStrength', 1.0, "emissive strength of #{what}", max: Float::MAX),
        'transmissionFactor' => unit(transmission, 'transmissionFactor', 0.0, "transmission of #{what}"),
        'ior' => unit(hash_at(extensions, 'KHR_materials_ior'), 'ior', 1.5, "index of refraction of #{what}", max: 10.0),
        'clearcoatFactor' => unit(clearcoat, 'clearcoatFactor', 0.0, "clearcoat of #{what}"),
        'clearcoatRoughnessFactor' => unit(clearcoat, 'clearcoatRoughnessFactor', 0.0, "clearcoat roughness of #{what}")
      )
      values['emissiveFactor'] = values['emissiveFactor'].map { |c| c.clamp(0.0, 1.0) }
      values
    end

    # The host colour of a texture tinted by a factor: the image's average times the factor (an
    # image the host does not decode counts as white).
    def tinted_color(image, factor)
      average = image_average(image) { |byte| GltfAxes.linear(byte) } || [1.0] * 3
      average.zip(factor).map { |a, f| GltfAxes.srgb_byte(a * f) } + [255]
    end

    AVERAGED_PIXELS = 1 << 20 # the largest image the host decodes to average it

    # The average of each colour channel of a PNG image (each byte through the block), or nil
    # for another image or one too large to decode here.
    def image_average(image)
      bytes, kind, = image
      return nil unless kind == 'png' && bytes.bytesize > 24 && bytes.byteslice(16, 8).unpack('NN').inject(:*) <= AVERAGED_PIXELS

      width, height, channels, pixels = TexturePng.decode(bytes) || (return nil)
      count = [width * height, 1].max
      (0...3).map { |c| (0...width * height).sum { |i| yield(pixels[i * channels + c]) } / count }
    end

    # The host holds one metallic and one roughness: glTF multiplies its factors by the texture's
    # blue and green, here their averages; a texture the host does not decode leaves the factors
    # alone, with a warning.
    def metal_texture(reference, values, index, name)
      image = texture_image(reference, index, name) or return
      average = image_average(image) { |byte| byte / 255.0 }
      unless average
        warning("has a metallic-roughness texture of material #{name} that the host does not average: its factors are taken alone")
        return
      end
      values['roughnessFactor'] *= average[1]
      values['metallicFactor'] *= average[2]
    end

    # [texture coordinate set, [a, b, c, d, e, f]] with u' = a u + b v + c, v' = d u + e v + f: the
    # texture's KHR_texture_transform (scale, then rotation, then offset), else identity.
    def uv_transform(reference, index)
      set = integer(reference, 'texCoord', 0, max: 7)
      transform = hash_at(hash_at(reference, 'extensions'), 'KHR_texture_transform')
      offset = transform.key?('offset') ? numbers(transform['offset'], 2, "texture offset of material #{index}") : [0.0, 0.0]
      scale = transform.key?('scale') ? numbers(transform['scale'], 2, "texture scale of material #{index}") : [1.0, 1.0]
      turn = transform.key?('rotation') ? numbers([transform['rotation']], 1, "texture rotation of material #{index}")[0] : 0.0
      set = integer(transform, 'texCoord', 0, max: 7) if transform.key?('texCoord')
      cos = Math.cos(turn)
      sin = Math.sin(turn)
      [set, [cos * scale[0], sin * scale[1], offset[0], -sin * scale[0], cos * scale[1], offset[1]]]
    end

    # [bytes, extension, file name] of a material's base colour image; the name is the image's own
    # (or its file's), as a plain file name with the image's extension, nil when it has none.
    def texture_image(reference, material, name)
      texture = item('textures', integer(reference, 'index'), "material #{material}")
      source = texture.key?('source') ? item('images', integer(texture, 'source'), "a texture") : nil
      return nil unless source
      return nil if missing_image?(source, name)

      bytes = if source.key?('bufferView')
                data, offset, length, = view_bytes(integer(source, 'bufferView'))
                refuse("has an image larger than #{MAX_IMAGE_BYTES >> 20} MiB") if length > MAX_IMAGE_BYTES
                data.byteslice(offset, length)
              elsif @loaded && !@loaded['images'][texture['source']].to_s.empty?
                @loaded['images'][texture['source']]
              else
                uri_bytes(source['uri'], 'image', MAX_IMAGE_BYTES)
              end
      kind = IMAGE_TYPES.find { |magic, _| bytes.start_with?(magic) }&.last
      refuse("has an image of material #{material} that is neither PNG nor JPEG") unless kind
      named = source['name'].is_a?(String) ? source['name'] : nil
      named ||= unescaped(source['uri']) if source['uri'].is_a?(String) && !source['uri'].start_with?('data:')
      [bytes, kind, image_file_name(named, kind)]
    end

    # An image file that is not there leaves its material untextured, with a warning naming it.
    def missing_image?(source, material)
      uri = source['uri']
      return false if source.key?('bufferView') || !uri.is_a?(String) || uri.start_with?('data:') ||
                      uri.match?(/\A[a-z][a-z0-9+.-]*:/i)

      file = File.expand_path(unescaped(uri), @folder)
      return false if !file.start_with?(@folder + File::SEPARATOR) || File.file?(file)

      warning("names an image that is missing (#{uri[0, 120]}): material #{material} opens without its texture")
      true
    end

    LONGEST_IMAGE_NAME = 120 # bytes

    # The image's name as a file of the host's texture folder: the last part of a path, without
    # control characters, cut to a length file systems take (at a whole character), ending in the
    # image's own extension; nil when nothing of it is left.
    def image_file_name(name, kind)
      return nil unless name

      name = name.dup.force_encoding(Encoding::UTF_8).scrub('').split(%r{[/\\]}).last.to_s.gsub(/[[:cntrl:]]/, '')
      stem = File.basename(name, '.*').sub(/\A\.+/, '')
      stem = stem.byteslice(0, LONGEST_IMAGE_NAME).scrub('') if stem.bytesize > LONGEST_IMAGE_NAME
      stem.empty? ? nil : "#{stem}.#{kind}"
    end

    # --- nodes, definitions and faces -----------------------------------------------------------

    def scene_roots
      scenes = list('scenes')
      nodes = list('nodes')
      refuse("has more than #{MAX_NODES} nodes") if nodes.length > MAX_NODES
      if scenes.empty?
        children = nodes.each_index.flat_map { |i| children_of(i) }.to_h { |c| [c, true] }
        return (0...nodes.length).reject { |i| children[i] }
      end
      scene = item('scenes', @gltf.fetch('scene', 0), 'the document')
      roots = scene.fetch('nodes', [])
      refuse('has a malformed scene (its nodes are not a list)') unless roots.is_a?(Array)
      roots
    end

    def children_of(index)
      children = node(index).fetch('children', [])
      refuse("has node #{index} with malformed children") unless children.is_a?(Array)
      children
    end

    # The definition a node places: one a file of this host names; the mesh of a node without
    # children (several such nodes place one component); else the node's own.
    def key_of(index)
      spec = node(index)
      named = extras(spec)['definition']
      return "own:#{named}" if named.is_a?(String)
      return "mesh:#{spec['mesh']}" if spec.key?('mesh') && children_of(index).empty?

      "node:#{index}"
    end

    # How often each definition is placed, walking the tree once (which also refuses cycles and
    # nodes with two parents, and bounds the depth).
    def count_uses(roots)
      seen = {}
      walk = lambda do |index, depth|
        refuse("nests nodes deeper than #{MAX_DEPTH}") if depth > MAX_DEPTH
        node(index)
        refuse("has node #{index} twice in its tree (a cycle or two parents)") if seen[index]
        seen[index] = true
        @uses[key_of(index)] += 1
        children_of(index).each { |child| walk.call(child, depth + 1) }
      end
      roots.each { |root| walk.call(root, 0) }
    end

    # The instance a node places; nil for a node that holds only the sun.
    def instance(index, stack)
      @instances += 1
      refuse("places more than #{MAX_INSTANCES} instances") if @instances > MAX_INSTANCES
      spec = node(index)
      own = extras(spec)
      saved = own['definition'].is_a?(String)
      light = node_light(spec)
      bare = !spec.key?('mesh') && children_of(index).empty?
      return placed_light(index, spec, light) if light && !saved && bare
      # A camera alone is the view (view_camera), nothing to place.
      return nil if spec.key?('camera') && bare && !saved

      key = key_of(index)
      definition = @keys[key] ||= begin
        @definitions << nil
        @definitions.length - 1
      end
      refuse("has a component that contains itself (node #{index})") if stack.include?(key)
      @definitions[definition] ||= content(index, key, stack + [key])
      layer = own['layer'].is_a?(String) ? own['layer'] : nil
      matrix = host_matrix(spec, index)
      # A light this host saved is its light component, placed as the plug-in turns it.
      matrix = GltfAxes.multiply(matrix, LIGHT_FRAME) if saved && light && light['type'] != 'directional'
      material = material_index(own['material'], "of node #{index}") if own['material'].is_a?(Integer)
      InstanceSpec.new(node_name(spec), definition, matrix, attributes(own, "node #{index}"), layer, own['hidden'] == true,
                       material)
    end

    def node_name(spec) = spec['name'].is_a?(String) ? spec['name'] : ''

    def host_matrix(spec, index)
      matrix = GltfAxes.to_host_matrix(local_matrix(spec, index))
      unless matrix.all? { |c| c.abs < MAX_COORDINATE }
        refuse("has a transformation of node #{index} beyond any model's size")
      end
      matrix
    end

    def content(index, key, stack)
      spec = node(index)
      own = extras(spec)
      mesh = spec.key?('mesh') ? item('meshes', spec['mesh'], "node #{index}") : nil
      name = [own['definitionName'], mesh&.[]('name'), spec['name']].find { |n| n.is_a?(String) && !n.empty? }
      group = own.key?('component') ? own['component'] != true : @uses[key] < 2
      faces = mesh ? mesh_faces(mesh, spec['mesh']) : []
      children = children_of(index).filter_map { |child| instance(child, stack) }
      light = node_light(spec)
      if light && light['type'] != 'directional' && !own['definition'].is_a?(String)
        children << light_instance(light, GltfAxes::IDENTITY, node_name(spec))
      end
      DefinitionSpec.new(name || "Component##{@definitions.length}", group, faces, children,
                         attributes({ 'attributes' => own['definitionAttributes'] }, "node #{index}"))
    end

    def local_matrix(spec, index)
      return numbers(spec['matrix'], 16, "matrix of node #{index}") if spec.key?('matrix')

      tx, ty, tz = spec.key?('translation') ? numbers(spec['translation'], 3, "translation of node #{index}") : [0.0] * 3
      x, y, z, w = spec.key?('rotation') ? numbers(spec['rotation'], 4, "rotation of node #{index}") : [0.0, 0.0, 0.0, 1.0]
      sx, sy, sz = spec.key?('scale') ? numbers(spec['scale'], 3, "scale of node #{index}") : [1.0] * 3
      length = Math.sqrt(x * x + y * y + z * z + w * w)
      x, y, z, w = length.positive? ? [x, y, z, w].map { |c| c / length } : [0.0, 0.0, 0.0, 1.0]
      [(1 - 2 * (y * y + z * z)) * sx, 2 * (x * y + z * w) * sx, 2 * (x * z - y * w) * sx, 0.0,
       2 * (x * y - z * w) * sy, (1 - 2 * (x * x + z * z)) * sy, 2 * (y * z + x * w) * sy, 0.0,
       2 * (x * z + y * w) * sz, 2 * (y * z - x * w) * sz, (1 - 2 * (x * x + y * y)) * sz, 0.0, tx, ty, tz, 1.0]
    end

    def mesh_faces(mesh, index)
      primitives = mesh['primitives']
      refuse("has mesh #{index} without primitives") unless primitives.is_a?(Array)
      primitives.flat_map do |primitive|
        refuse("has a malformed primitive in mesh #{index}") unless primitive.is_a?(Hash)
        primitive_faces(primitive, index)
      end
    end

    def primitive_faces(primitive, mesh)
      mode = primitive.fetch('mode', 4)
      return [] unless [4, 5, 6].include?(mode)

      # Counted before anything is read: a file of more is refused before it takes the memory.
      refuse(too_many_triangles) if @triangles + declared_triangles(primitive, mode) > MAX_TRIANGLES
      material = material_index(primitive['material'], mesh) if primitive.key?('material')
      draco(primitive, mesh)
      coordinates, uvs = vertices(primitive, mesh, material && @materials[material].uv)
      indices = primitive_indices(primitive, coordinates.length / 3, mesh)
      own = extras(primitive)
      back = material_index(own['backMaterial'], mesh) if own['backMaterial'].is_a?(Integer)
      # A double-sided material is both sides' in glTF; a face of the host without a back material
      # shows the host's default there, opaque, and casts its shadow through glass. This host's own
      # files name every back material they have.
      back ||= material if material && !@own && @materials[material].values['doubleSided']
      triangles = triangles(indices, mode)
      refuse(too_many_triangles) if @triangles + triangles.length > MAX_TRIANGLES
      polygons = polygons(triangles, own['faces']).reject { |polygon| degenerate?(polygon, coordinates) }
      @triangles += polygons.sum { |polygon| polygon.length - 2 }
      report_progress
      polygons.empty? ? [] : [FaceBatch.new(coordinates, polygons, uvs, material, back)]
    end

    def too_many_triangles = "has more than #{MAX_TRIANGLES} triangles, more than the host can hold in memory"

    # A face of fewer than three distinct points, or whose first three lie on one line.
    def degenerate?(polygon, coordinates)
      a, b, c = polygon
      return true if polygon.length == 3 ? a == b || b == c || a == c : polygon.uniq.length < 3

      flat?(coordinates, 3 * a, 3 * b, 3 * c)
    end

    # The triangles a primitive's accessor says it holds (0 where it is malformed: the reading
    # refuses it later).
    def declared_triangles(primitive, mode)
      attributes = primitive['attributes']
      reference = primitive.key?('indices') ? primitive['indices'] : attributes.is_a?(Hash) && attributes['POSITION']
      accessors = @gltf['accessors']
      spec = reference.is_a?(Integer) && accessors.is_a?(Array) && reference >= 0 && accessors[reference]
      count = spec.is_a?(Hash) && spec['count'].is_a?(Integer) ? spec['count'] : 0
      mode == 4 ? count / 3 : [count - 2, 0].max
    end

    # The number of triangles the file's meshes hold, for telling the progress.
    def expected_triangles
      @expected_triangles ||= list('meshes').sum do |mesh|
        primitives = mesh['primitives']
        next 0 unless primitives.is_a?(Array)

        primitives.sum { |p| p.is_a?(Hash) && [4, 5, 6].include?(p.fetch('mode', 4)) ? declared_triangles(p, p.fetch('mode', 4)) : 0 }
      end
    end

    def report_progress
      @progress&.call(@triangles, [expected_triangles, @triangles].max)
    end

    # A primitive's positions in the host's inches (flat: x, y, z of each point), and its texture
    # coordinates (flat: u, v of each point, v from the top) or nil: those of the set its
    # material's texture names, through the texture's transform.
    def vertices(primitive, mesh, texture)
      attributes = primitive['attributes']
      unless attributes.is_a?(Hash) && attributes.key?('POSITION')
        refuse("has a primitive of mesh #{mesh} without positions")
      end
      scale = GltfAxes::INCHES_PER_METRE
      positions = accessor(attributes['POSITION'], ['VEC3'], POSITION_TYPES)
      coordinates = Array.new(positions.length * 3)
      positions.each_with_index do |(x, y, z), i|
        coordinates[3 * i] = x * scale
        coordinates[3 * i + 1] = -z * scale
        coordinates[3 * i + 2] = y * scale
      end
      refuse("has positions of mesh #{mesh} beyond any model's size") unless coordinates.all? { |c| c.abs < MAX_COORDINATE }
      set, (a, b, c, d, e, f) = texture || [0, [1.0, 0.0, 0.0, 0.0, 1.0, 0.0]]
      name = "TEXCOORD_#{set}"
      uvs = attributes.key?(name) ? accessor(attributes[name], ['VEC2'], UV_TYPES) : nil
      if uvs && uvs.length < positions.length
        refuse("has texture coordinates of mesh #{mesh} that do not match its positions")
      end
      [coordinates, uvs&.first(positions.length)&.flat_map { |u, v| [a * u + b * v + c, 1.0 - (d * u + e * v + f)] }]
    end

    # The primitive's indices (without them, its positions in order), each checked.
    def primitive_indices(primitive, count, mesh)
      return (0...count).to_a unless primitive.key?('indices')

      indices = accessor(primitive['indices'], ['SCALAR'], [5121, 5123, 5125]).map(&:first)
      refuse("has an index beyond the positions of mesh #{mesh}") if indices.any? { |i| i >= count }
      indices
    end

    def material_index(index, mesh)
      item('materials', index, "mesh #{mesh}")
      index
    end

    def triangles(indices, mode)
      case mode
      when 4 then indices.each_slice(3).select { |t| t.length == 3 }
      when 5
        (0...[indices.length - 2, 0].max).map { |i| i.even? ? indices[i, 3] : [indices[i + 1], indices[i], indices[i + 2]] }
      else (1...[indices.length - 1, 1].max).map { |i| [indices[0], indices[i], indices[i + 1]] }
      end
    end

    # A file of this host says how many triangles (a fan) make each face; others have triangles.
    def polygons(triangles, counts)
      return triangles unless counts.is_a?(Array) && counts.all? { |c| c.is_a?(Integer) && c.positive? } &&
                              counts.sum == triangles.length

      start = 0
      counts.map do |count|
        fan = triangles[start, count]
        start += count
        [fan[0][0], fan[0][1]] + fan.map { |t| t[2] }
      end
    end

    # Whether the points at the three offsets of the coordinates lie on one line.
    def flat?(c, a, b, d) = FaceGeometry.cross(c, a, b, d).sum { |v| v * v } < 1e-18

    # --- lights ---------------------------------------------------------------------------------

    def punctual_lights
      lights = hash_at(hash_at(@gltf, 'extensions'), 'KHR_lights_punctual').fetch('lights', [])
      refuse('has malformed punctual lights') unless lights.is_a?(Array) && lights.all?(Hash)
      lights.each_with_index.map { |spec, index| light(spec, index) }
    end

    def light(spec, index)
      what = "light #{index}"
      type = spec['type']
      refuse("has #{what} of an unknown type #{type.inspect[0, 40]}") unless %w[point spot directional].include?(type)
      color = spec.key?('color') ? numbers(spec['color'], 3, "colour of #{what}") : [1.0] * 3
      name = spec['name'].is_a?(String) && !spec['name'].empty? ? spec['name'] : "Light #{index + 1}"
      light = { 'type' => type, 'name' => name, 'color' => color.map { |c| c.clamp(0.0, 1.0) },
                'intensity' => unit(spec, 'intensity', 1.0, "intensity of #{what}", max: Float::MAX) }
      if type == 'spot'
        cone = hash_at(spec, 'spot')
        light['outerConeAngle'] = unit(cone, 'outerConeAngle', Math::PI / 4, "cone of #{what}", max: Math::PI / 2)
        light['innerConeAngle'] = unit(cone, 'innerConeAngle', 0.0, "cone of #{what}", max: light['outerConeAngle'])
      end
      light
    end

    # The punctual light a node holds, or nil.
    def node_light(spec)
      reference = hash_at(hash_at(spec, 'extensions'), 'KHR_lights_punctual')
      return nil unless reference.key?('light')

      index = reference['light']
      refuse("has a node with light #{index.inspect[0, 20]}, which does not exist") unless index.is_a?(Integer) &&
                                                                                       index >= 0 && index < @lights.length
      @lights[index]
    end

    # A node that holds only a light: the plug-in's light, placed where the node is; nil for the sun.
    def placed_light(index, spec, light)
      return nil if light['type'] == 'directional'

      light_instance(light, host_matrix(spec, index), node_name(spec))
    end

    # An instance of the light's component (one for each light of the file), turned to shine along
    # the node's -z; a light of a colour other than white is painted with that colour, which the
    # plug-in gives a light without a colour of its own.
    def light_instance(light, matrix, name)
      definition = @light_definitions[light] ||= begin
        text = GltfMaterials.light_text(light)
        @definitions << DefinitionSpec.new(light['name'], false, [], [],
                                           { GltfMaterials::LIGHT_DICTIONARY => { GltfMaterials::LIGHT_KEY => text } })
        @definitions.length - 1
      end
      InstanceSpec.new(name.empty? ? light['name'] : name, definition, GltfAxes.multiply(matrix, LIGHT_FRAME), {}, nil,
                       false, light_material(light))
    end

    def light_material(light)
      color = light['color'].map { |c| GltfAxes.srgb_byte(c) }
      return nil if color.all? { |c| c == 255 }

      @light_colors[color] ||= begin
        @materials << MaterialSpec.new("Light #{GltfMaterials.color_text(color)}", color + [255], 1.0, nil, nil, false, {}, nil, nil)
        @materials.length - 1
      end
    end

    # Each node's world matrix (glTF's axes) with the node, in the order of the tree.
    def world_nodes(roots)
      found = []
      walk = lambda do |index, matrix|
        spec = node(index)
        world = GltfAxes.multiply(matrix, local_matrix(spec, index))
        found << [spec, world]
        children_of(index).each { |child| walk.call(child, world) }
      end
      roots.each { |root| walk.call(root, GltfAxes::IDENTITY) }
      found
    end

    def unit_vector(x, y, z)
      length = Math.sqrt(x * x + y * y + z * z)
      length.positive? ? [x / length, y / length, z / length] : nil
    end

    # The first camera a node holds, as the host's view: from the node, along its -z, its +y up.
    def view_camera(roots)
      spec, world = world_nodes(roots).find { |n, _| n.key?('camera') } || return
      camera = item('cameras', spec['camera'], 'a node')
      eye = GltfAxes.to_host_point(world[12], world[13], world[14])
      look = unit_vector(*GltfAxes.to_host_point(-world[8], -world[9], -world[10]))
      up = unit_vector(*GltfAxes.to_host_point(world[4], world[5], world[6]))
      return nil unless look && up && eye.all? { |c| c.abs < MAX_COORDINATE }

      view = { 'eye' => eye, 'target' => eye.zip(look).map { |e, l| e + l * GltfAxes::INCHES_PER_METRE }, 'up' => up }
      if camera['type'] == 'orthographic'
        ortho = hash_at(camera, 'orthographic')
        view.merge('perspective' => false,
                   'height' => 2 * unit(ortho, 'ymag', 1.0, 'orthographic camera', max: MAX_COORDINATE) * GltfAxes::INCHES_PER_METRE)
      else
        fov = unit(hash_at(camera, 'perspective'), 'yfov', 0.6, 'perspective camera', max: Math::PI)
        view.merge('perspective' => true, 'fov' => (fov * 180 / Math::PI).clamp(1.0, 179.0))
      end
    end

    # The first directional light, as the host's sun: its direction towards the sun (the node's +z
    # in the world) in the host's axes.
    def sun(roots)
      found = world_nodes(roots).filter_map do |spec, world|
        light = node_light(spec)
        [light, world] if light && light['type'] == 'directional'
      end
      return nil if found.empty?

      warning("has #{found.length} directional lights: the host's sun follows the first") if found.length > 1
      light, world = found.first
      direction = unit_vector(*GltfAxes.to_host_point(world[8], world[9], world[10]))
      direction && light.merge('direction' => direction)
    end

    # --- what this host saved -------------------------------------------------------------------

    # Attribute dictionaries: { name => { key => value } } with JSON values.
    def attributes(own, what)
      value = own['attributes']
      return {} if value.nil?
      refuse("has malformed attributes of #{what}") unless value.is_a?(Hash) && value.values.all? { |d| d.is_a?(Hash) }

      value
    end

    def settings
      own = extras(@gltf)['vistrel']
      return {} unless own.is_a?(Hash)

      %w[pages layers].each do |key|
        value = own.fetch(key, [])
        refuse("has malformed saved #{key}") unless value.is_a?(Array) && value.all? { |p| p.is_a?(Hash) }
      end
      own.fetch('layers', []).each { |l| refuse('has a saved layer without a name') unless l['name'].is_a?(String) }
      own.fetch('pages', []).each_with_index do |page, i|
        refuse("has a saved scene #{i} without a name") unless page['name'].is_a?(String)
        camera(page['camera'], "scene #{i}")
        options(page['shadowInfo'], "shadows of scene #{i}")
        numbers([page['transitionTime']], 1, "transition of scene #{i}") if page.key?('transitionTime')
        attributes(page, "scene #{i}")
      end
      camera(own['camera'], 'the view')
      %w[shadowInfo renderingOptions pageOptions].each { |key| options(own[key], key) }
      selected = own['selectedPage']
      refuse('has a malformed selected scene') unless selected.nil? || selected.is_a?(Integer)
      own.merge('attributes' => attributes(own, 'the model'))
    end

    # Saved settings: texts, numbers, truths, or a colour's three or four numbers.
    def options(values, what)
      return if values.nil?

      refuse("has malformed saved #{what}") unless values.is_a?(Hash)
      values.each_value do |value|
        next if [String, Integer, Float, TrueClass, FalseClass, NilClass].any? { |type| value.is_a?(type) }
        next if value.is_a?(Array) && [3, 4].include?(value.length) && value.all?(Integer)

        refuse("has a malformed value among the saved #{what}")
      end
    end

    def camera(spec, what)
      return if spec.nil?

      refuse("has a malformed camera of #{what}") unless spec.is_a?(Hash)
      %w[eye target up].each { |k| numbers(spec[k], 3, "camera of #{what}") if spec.key?(k) }
      %w[fov height].each { |k| numbers([spec[k]], 1, "camera of #{what}") if spec.key?(k) }
    end
  end
end
