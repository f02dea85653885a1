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

    # A material of its whole glTF description (names the extensions it uses).
    def material_spec(spec)
      use(*spec.fetch('extensions', {}).keys)
      use(*spec.dig('pbrMetallicRoughness', 'baseColorTexture', 'extensions')&.keys.to_a)
      @gltf['materials'] << spec
      @gltf['materials'].length - 1
    end

    # A PNG image's texture index.
    def texture(rgb, width = 2, height = 2)
      (@gltf['images'] ||= []) << { 'bufferView' => view(GltfFixtures.png(rgb, width, height)), 'mimeType' => 'image/png' }
      (@gltf['textures'] ||= []) << { 'source' => @gltf['images'].length - 1 }
      @gltf['textures'].length - 1
    end

    # A punctual light's index.
    def light(spec)
      use('KHR_lights_punctual')
      lights = ((@gltf['extensions'] ||= {})['KHR_lights_punctual'] ||= { 'lights' => [] })['lights']
      lights << spec
      lights.length - 1
    end

    def use(*names, required: false)
      names.each do |name|
        (@gltf['extensionsUsed'] ||= []) << name unless @gltf['extensionsUsed']&.include?(name)
        (@gltf['extensionsRequired'] ||= []) << name if required && !@gltf['extensionsRequired']&.include?(name)
      end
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

  # A room as an outside program writes it: a floor of a parquet texture tinted and turned by a
  # texture transform, a pane of transmitting glass, a blended pane, an emissive bulb, a metal
  # plate of glTF's default factors, a point light, a coloured spot light and the sun.
  def self.lit_room
    builder = Builder.new
    parquet = builder.texture([200, 150, 100], 4, 4)
    transform = { 'scale' => [4.0, 4.0], 'rotation' => Math::PI / 4, 'offset' => [0.5, 0.0] }
    floor = builder.material_spec('name' => 'Parquet', 'pbrMetallicRoughness' => {
                                    'baseColorFactor' => [0.5, 0.5, 0.5, 1.0], 'metallicFactor' => 0.0, 'roughnessFactor' => 0.6,
                                    'baseColorTexture' => { 'index' => parquet,
                                                            'extensions' => { 'KHR_texture_transform' => transform } } })
    glass = builder.material_spec('name' => 'Clear glass', 'pbrMetallicRoughness' => {
                                    'baseColorFactor' => [0.9, 0.95, 1.0, 1.0], 'metallicFactor' => 0.0, 'roughnessFactor' => 0.02 },
                                  'extensions' => { 'KHR_materials_transmission' => { 'transmissionFactor' => 1.0 },
                                                    'KHR_materials_ior' => { 'ior' => 1.52 } })
    blended = builder.material_spec('name' => 'Blended glass', 'alphaMode' => 'BLEND', 'pbrMetallicRoughness' => {
                                      'baseColorFactor' => [0.8, 0.9, 1.0, 0.2], 'metallicFactor' => 0.0, 'roughnessFactor' => 0.05 })
    bulb = builder.material_spec('name' => 'Bulb', 'emissiveFactor' => [1.0, 0.5, 0.0],
                                 'extensions' => { 'KHR_materials_emissive_strength' => { 'emissiveStrength' => 4.0 } })
    metal = builder.material_spec('name' => 'Plate', 'pbrMetallicRoughness' => {})
    [['Floor', floor], ['Glass pane', glass], ['Blended pane', blended], ['Bulb', bulb], ['Plate', metal]].each_with_index do |(name, material), i|
      builder.node({ 'name' => name, 'mesh' => builder.square(name, material: material), 'translation' => [2.0 * i, 0, 0] })
    end
    point = builder.light('type' => 'point', 'name' => 'Ceiling light', 'intensity' => 100.0)
    spot = builder.light('type' => 'spot', 'name' => 'Reading spot', 'intensity' => 500.0, 'color' => [1.0, 0.5, 0.25],
                         'spot' => { 'outerConeAngle' => 0.5, 'innerConeAngle' => 0.25 })
    sun = builder.light('type' => 'directional', 'name' => 'Sun', 'intensity' => 2000.0)
    builder.use('KHR_lights_punctual', required: true)
    light = ->(index) { { 'KHR_lights_punctual' => { 'light' => index } } }
    builder.node({ 'name' => 'Ceiling light', 'translation' => [1.0, 2.5, -1.0], 'extensions' => light.call(point) })
    # Turned a quarter about x: the spot's -z, straight down in glTF's y-up axes.
    builder.node({ 'name' => 'Reading spot', 'translation' => [3.0, 2.0, -1.0],
                   'rotation' => [-Math.sqrt(0.5), 0, 0, Math.sqrt(0.5)], 'extensions' => light.call(spot) })
    # The sun's +z turned a quarter onto glTF's (1, 1, 0): it stands 45 degrees high in glTF's +x.
    builder.node({ 'name' => 'Sun', 'rotation' => [-0.5, 0.5, 0, Math.sqrt(0.5)], 'extensions' => light.call(sun) })
    builder
  end

  # A red box 1 m a side standing on nothing, as a model of one's own often does, and a sun low
  # in the west-north-west (toward the sun: the host's (-1, 0.6, 0.5)), so that its shadow reaches
  # out to the box's right and before it, where the model's first view looks.
  def self.box_in_low_sun
    builder = Builder.new
    red = builder.material('Red', [0.6, 0.08, 0.05, 1.0])
    points = [[0, 0, 0], [1, 0, 0], [1, 0, -1], [0, 0, -1], [0, 1, 0], [1, 1, 0], [1, 1, -1], [0, 1, -1]]
    sides = [[0, 2, 1], [0, 3, 2], [4, 5, 6], [4, 6, 7], [0, 1, 5], [0, 5, 4], [1, 2, 6], [1, 6, 5], [2, 3, 7],
             [2, 7, 6], [3, 0, 4], [3, 4, 7]]
    builder.node({ 'name' => 'Box', 'mesh' => builder.mesh('Box', points, sides, material: red) })
    sun = builder.light('type' => 'directional', 'name' => 'Sun', 'intensity' => 3.0)
    builder.node({ 'name' => 'Sun', 'rotation' => turn_z_onto([-1.0, 0.6, -0.5]),
                   'extensions' => { 'KHR_lights_punctual' => { 'light' => sun } } })
    builder
  end

  # The rotation (x, y, z, w) that turns +z onto the direction (glTF's axes).
  def self.turn_z_onto(direction)
    length = Math.sqrt(direction.sum { |c| c * c })
    x, y, z = direction.map { |c| c / length }
    rotation = [-y, x, 0.0, 1.0 + z]
    norm = Math.sqrt(rotation.sum { |c| c * c })
    rotation.map { |c| c / norm }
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
