# Small glTF 2.0 files for the host's document tests, written from code: a builder collects
# meshes, materials, images and nodes and writes them as .gltf (its buffer a data URI) or .glb.
# Positions are in metres with y up, as glTF has them.

require 'json'
require 'base64'
require 'zlib'

module GltfFixtures
  # A PNG of one colour, width x height pixels.
  def self.png(rgb, width = 2, height = 2)
    chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
    rows = ([0].pack('C') + rgb.pack('C3') * width) * height
    "\x89PNG\r\n\x1A\n".b + chunk.call('IHDR', [width, height, 8, 2, 0, 0, 0].pack('NNC5')) +
      chunk.call('IDAT', Zlib::Deflate.deflate(rows)) + chunk.call('IEND', '')
  end

  class Builder
    attr_reader :gltf

    def initialize
      @bin = +''.b
      @gltf = { 'asset' => { 'version' => '2.0' }, 'scene' => 0, 'scenes' => [{ 'nodes' => [] }], 'nodes' => [],
                'meshes' => [], 'materials' => [], 'accessors' => [], 'bufferViews' => [] }
    end

    def view(bytes)
      @bin << "\0" * (-@bin.bytesize % 4)
      @gltf['bufferViews'] << { 'buffer' => 0, 'byteOffset' => @bin.bytesize, 'byteLength' => bytes.bytesize }
      @bin << bytes
      @gltf['bufferViews'].length - 1
    end

    def accessor(values, type, component = 5126, format = 'e')
      @gltf['accessors'] << { 'bufferView' => view(values.flatten.pack("#{format}*")), 'componentType' => component,
                              'count' => values.length, 'type' => type }
      @gltf['accessors'].length - 1
    end

    # A material of a base colour factor (linear RGBA), with a PNG of `image` (RGB) when given.
    def material(name, factor, image: nil)
      spec = { 'name' => name, 'pbrMetallicRoughness' => { 'baseColorFactor' => factor } }
      if image
        (@gltf['images'] ||= []) << { 'bufferView' => view(GltfFixtures.png(image)), 'mimeType' => 'image/png' }
        (@gltf['textures'] ||= []) << { 'source' => @gltf['images'].length - 1 }
        spec['pbrMetallicRoughness']['baseColorTexture'] = { 'index' => @gltf['textures'].length - 1 }
      end
      @gltf['materials'] << spec
      @gltf['materials'].length - 1
    end

    # A mesh of one primitive: points, triangles as index triples, a material index and uvs.
    def mesh(name, points, triangles, material: nil, uvs: nil)
      attributes = { 'POSITION' => accessor(points, 'VEC3') }
      attributes['TEXCOORD_0'] = accessor(uvs, 'VEC2') if uvs
      primitive = { 'attributes' => attributes, 'indices' => accessor(triangles.flatten.map { |i| [i] }, 'SCALAR', 5123, 'S<') }
      primitive['material'] = material if material
      @gltf['meshes'] << { 'name' => name, 'primitives' => [primitive] }
      @gltf['meshes'].length - 1
    end

    # A unit square in the glTF ground plane (x, -z), as two triangles.
    def square(name, material: nil)
      mesh(name, [[0, 0, 0], [1, 0, 0], [1, 0, -1], [0, 0, -1]], [[0, 1, 2], [0, 2, 3]], material: material,
                                                                                         uvs: [[0, 1], [1, 1], [1, 0], [0, 0]])
    end

    def node(spec, root: true)
      @gltf['nodes'] << spec
      index = @gltf['nodes'].length - 1
      @gltf['scenes'][0]['nodes'] << index if root
      index
    end

    def json(uri: true)
      gltf = JSON.parse(JSON.generate(@gltf))
      unless @bin.empty?
        buffer = { 'byteLength' => @bin.bytesize }
        buffer['uri'] = "data:application/octet-stream;base64,#{Base64.strict_encode64(@bin)}" if uri
        gltf['buffers'] = [buffer]
      end
      gltf
    end

    def write_gltf(path)
      File.write(path, JSON.generate(json))
      path
    end

    def glb_bytes
      text = JSON.generate(json(uri: false))
      text += ' ' * (-text.bytesize % 4)
      bin = @bin + "\0" * (-@bin.bytesize % 4)
      chunks = [text.bytesize, 0x4E4F534A].pack('L<2') + text + [bin.bytesize, 0x004E4942].pack('L<2') + bin
      [0x46546C67, 2, 12 + chunks.bytesize].pack('L<3') + chunks
    end

    def write_glb(path)
      File.binwrite(path, glb_bytes)
      path
    end
  end

  # The shared fixture: a red floor square (a group), a textured box side placed twice (one
  # component with two instances), inside a parent node moved 2 m along x.
  def self.two_tables
    builder = Builder.new
    red = builder.material('Red', [1.0, 0.0, 0.0, 1.0])
    wood = builder.material('Wood', [1.0, 1.0, 1.0, 1.0], image: [150, 100, 50])
    floor = builder.square('Floor', material: red)
    top = builder.square('Top', material: wood)
    legs = [builder.node({ 'name' => 'Top A', 'mesh' => top, 'translation' => [0, 1, 0] }, root: false),
            builder.node({ 'name' => 'Top B', 'mesh' => top, 'translation' => [0, 1, -2] }, root: false)]
    builder.node({ 'name' => 'Floor', 'mesh' => floor })
    builder.node({ 'name' => 'Tables', 'translation' => [2, 0, 0], 'children' => legs })
    builder
  end
end
