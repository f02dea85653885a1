# Writes a model as a glTF 2.0 file, .glb (binary) or .gltf (one text file, its buffer inside),
# that any glTF viewer shows and that GltfReader opens again as the same document: each component
# definition is one mesh (its faces' triangles, one primitive per material, with how many make
# each face), each instance or group a node that places it, and the model's own faces the root
# node's mesh. What glTF has no place for rides in "extras": the scenes with their cameras and
# shadows, the view's camera, shadow and rendering settings, layers, and every attribute
# dictionary (the plug-in keeps its views, presets, lights and materials there).
#
# The file is written beside its final name and renamed over it: a failed save leaves an
# existing file as it was.

require 'json'
require 'base64'
require_relative 'gltf_reader'

module Sketchup
  class GltfWriter
    MAX_DEPTH = GltfReader::MAX_DEPTH

    def self.write(model, path) = new(model).write(path)

    def initialize(model)
      @model = model
      @bin = +''.b
      @gltf = { 'asset' => { 'version' => '2.0', 'generator' => 'Vistrel stand-in host' },
                'scene' => 0, 'scenes' => [{ 'nodes' => [0] }], 'nodes' => [], 'meshes' => [], 'materials' => [],
                'accessors' => [], 'bufferViews' => [] }
      @materials = {}
      @meshes = {}
    end

    def write(path)
      @model.materials.each { |material| add_material(material) }
      root = { 'name' => @model.title.to_s, 'extras' => { 'vistrel' => 'model' } }
      @gltf['nodes'] << root
      fill_node(root, @model.entities, 0)
      @gltf['extras'] = { 'vistrel' => settings }
      finish_buffer(path)
      @gltf.delete_if { |_, v| v.is_a?(Array) && v.empty? }
      text = JSON.generate(@gltf)
      save(path, path.to_s.downcase.end_with?('.glb') ? glb(text) : text)
    end

    private

    # --- binary data ----------------------------------------------------------------------------

    def view(bytes)
      @bin << "\0" * (-@bin.bytesize % 4)
      @gltf['bufferViews'] << { 'buffer' => 0, 'byteOffset' => @bin.bytesize, 'byteLength' => bytes.bytesize }
      @bin << bytes
      @gltf['bufferViews'].length - 1
    end

    def accessor(values, type, component, format, bounds: false)
      flat = values.flatten
      spec = { 'bufferView' => view(flat.pack("#{format}*")), 'componentType' => component, 'count' => values.length,
               'type' => type }
      if bounds
        columns = values.transpose
        spec['min'] = columns.map(&:min)
        spec['max'] = columns.map(&:max)
      end
      @gltf['accessors'] << spec
      @gltf['accessors'].length - 1
    end

    def finish_buffer(path)
      return if @bin.empty?

      buffer = { 'byteLength' => @bin.bytesize }
      buffer['uri'] = "data:application/octet-stream;base64,#{Base64.strict_encode64(@bin)}" unless path.to_s.downcase.end_with?('.glb')
      @gltf['buffers'] = [buffer]
    end

    def glb(text)
      json = text.b + ' ' * (-text.bytesize % 4)
      bin = @bin + "\0" * (-@bin.bytesize % 4)
      chunks = [json.bytesize, GltfReader::GLB_JSON].pack('L<2') + json
      chunks += [bin.bytesize, GltfReader::GLB_BIN].pack('L<2') + bin unless @bin.empty?
      [GltfReader::GLB_MAGIC, 2, 12 + chunks.bytesize].pack('L<3') + chunks
    end

    def save(path, data)
      temporary = "#{path}.saving-#{Process.pid}"
      File.binwrite(temporary, data)
      File.rename(temporary, path)
      true
    rescue SystemCallError, IOError => e
      File.delete(temporary) if temporary && File.exist?(temporary)
      raise ModelFileError, "#{File.basename(path.to_s)}: cannot be saved (#{e.message})"
    end

    # --- materials ------------------------------------------------------------------------------

    def add_material(material)
      color = material.color || Color.new(255, 255, 255)
      texture = material.texture
      image = texture && texture_image(texture.filename)
      factor = image ? [1.0, 1.0, 1.0] : color.to_a.first(3).map { |c| GltfAxes.linear(c) }
      pbr = { 'baseColorFactor' => factor + [material.alpha], 'metallicFactor' => 0.0, 'roughnessFactor' => 1.0 }
      pbr['baseColorTexture'] = { 'index' => image } if image
      own = { 'name' => material.name, 'color' => color.to_a, 'colorize' => material.materialType == 2 }
      own['textureSize'] = [texture.width, texture.height] if texture
      own['attributes'] = dictionaries(material) unless material.attribute_dictionaries.empty?
      spec = { 'name' => material.name, 'pbrMetallicRoughness' => pbr, 'doubleSided' => true, 'extras' => own }
      spec['alphaMode'] = 'BLEND' if material.alpha < 1.0
      @gltf['materials'] << spec
      @materials[material] = @gltf['materials'].length - 1
    end

    # The texture's image as a glTF texture index, when it is a PNG or JPEG file.
    def texture_image(file)
      return nil unless File.file?(file)

      bytes = File.binread(file)
      kind = GltfReader::IMAGE_TYPES.find { |magic, _| bytes.start_with?(magic) }&.last or return nil
      (@gltf['images'] ||= []) << { 'name' => File.basename(file), 'bufferView' => view(bytes),
                                    'mimeType' => kind == 'png' ? 'image/png' : 'image/jpeg' }
      (@gltf['textures'] ||= []) << { 'source' => @gltf['images'].length - 1 }
      @gltf['textures'].length - 1
    end

    # --- nodes and meshes -----------------------------------------------------------------------

    def fill_node(node, entities, depth)
      raise ModelFileError, 'the model nests components deeper than a file holds' if depth > MAX_DEPTH

      mesh = mesh_of(entities)
      node['mesh'] = mesh if mesh
      children = entities.grep(ComponentInstance).map { |instance| instance_node(instance, depth + 1) }
      node['children'] = children unless children.empty?
    end

    def instance_node(instance, depth)
      definition = instance.definition
      own = { 'definition' => "d#{definition.entityID}", 'definitionName' => definition.name,
              'component' => !definition.group? }
      own['attributes'] = dictionaries(instance) unless instance.attribute_dictionaries.empty?
      own['definitionAttributes'] = dictionaries(definition) unless definition.attribute_dictionaries.empty?
      own['layer'] = instance.layer.name if instance.layer && !instance.layer.equal?(@model.layers.at(0))
      own['hidden'] = true if instance.hidden?
      node = { 'name' => instance.name.to_s, 'extras' => own }
      matrix = GltfAxes.to_gltf_matrix(instance.transformation.to_a)
      node['matrix'] = matrix unless instance.transformation.identity?
      @gltf['nodes'] << node
      index = @gltf['nodes'].length - 1
      fill_node(node, definition.entities, depth)
      index
    end

    # One mesh per collection of faces, shared by every instance of its definition.
    def mesh_of(entities)
      return @meshes[entities] if @meshes.key?(entities)

      faces = entities.grep(Face)
      @meshes[entities] = if faces.empty?
                            nil
                          else
                            primitives = faces.group_by { |f| [f.material, f.back_material] }.map { |k, g| primitive(*k, g) }
                            @gltf['meshes'] << { 'primitives' => primitives }
                            @gltf['meshes'].length - 1
                          end
    end

    def primitive(material, back, faces)
      positions = []
      normals = []
      uvs = []
      indices = []
      faces.each do |face|
        base = positions.length
        normal = GltfAxes.to_gltf_point(*face.normal.to_a).then { |n| scale(n, 1 / Math.sqrt(n.sum { |c| c * c })) }
        face.vertices.zip(face.uvs_for(true)) do |point, uv|
          positions << GltfAxes.to_gltf_point(*point.to_a)
          normals << normal
          uvs << [uv.x, 1.0 - uv.y]
        end
        (1...face.vertices.length - 1).each { |i| indices.push(base, base + i, base + i + 1) }
      end
      attributes = { 'POSITION' => accessor(positions, 'VEC3', 5126, 'e', bounds: true),
                     'NORMAL' => accessor(normals, 'VEC3', 5126, 'e'), 'TEXCOORD_0' => accessor(uvs, 'VEC2', 5126, 'e') }
      spec = { 'attributes' => attributes, 'indices' => accessor(indices, 'SCALAR', 5125, 'L<'), 'mode' => 4,
               'extras' => { 'faces' => faces.map { |f| f.vertices.length - 2 } } }
      spec['material'] = @materials[material] if @materials.key?(material)
      spec['extras']['backMaterial'] = @materials[back] if @materials.key?(back)
      spec
    end

    def scale(vector, factor) = vector.map { |c| c * factor }

    # --- what glTF has no place for -------------------------------------------------------------

    def settings
      pages = @model.pages.to_a
      {
        'version' => 1,
        'attributes' => dictionaries(@model),
        'camera' => camera(@model.active_view.camera),
        'shadowInfo' => values(@model.shadow_info),
        'renderingOptions' => values(@model.rendering_options),
        'pageOptions' => values(@model.options['PageOptions']),
        'layers' => @model.layers.map { |l| { 'name' => l.name, 'visible' => l.visible? } },
        'pages' => pages.map { |page| page_settings(page) },
        'selectedPage' => pages.index(@model.pages.selected_page)
      }
    end

    def page_settings(page)
      { 'name' => page.name, 'camera' => camera(page.camera), 'shadowInfo' => values(page.shadow_info),
        'transitionTime' => page.transition_time, 'useShadowInfo' => page.use_shadow_info?,
        'attributes' => dictionaries(page) }
    end

    def camera(camera)
      { 'eye' => camera.eye.to_a, 'target' => camera.target.to_a, 'up' => camera.up.to_a,
        'perspective' => camera.perspective?, 'fov' => camera.fov, 'height' => camera.height }
    end

    def values(options)
      (options.keys - ['SunDirection']).to_h { |key| [key, plain(options[key])] }
    end

    def dictionaries(entity)
      entity.attribute_dictionaries.to_h { |d| [d.name, d.to_a.to_h { |k, v| [k.to_s, plain(v)] }] }
    end

    def plain(value)
      case value
      when nil, true, false, Integer, String then value
      when Float then value.finite? ? value : value.to_s
      when Array then value.map { |v| plain(v) }
      when Color, Geom::Point3d, Geom::Vector3d then value.to_a
      when Length then value.to_f
      else value.to_s
      end
    end
  end
end
