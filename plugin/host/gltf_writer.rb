# Writes a model as a glTF 2.0 file, .glb (binary, one file) or .gltf (the text with its buffer
# NAME.bin and its images beside it), that any glTF viewer shows and that GltfReader opens again
# as the same document: each component definition is one mesh (its faces' triangles, one
# primitive per material, corners shared where position and texture coordinates agree, with how
# many triangles make each face), each instance or group a node that places it, and the model's
# own faces the root node's mesh. Materials carry their glTF factors and extensions
# (GltfMaterials), the plug-in's lights are punctual lights and a sun that casts shadows is a
# directional light. What glTF has no place for rides in "extras": the scenes with their cameras
# and shadows, the view's camera, shadow and rendering settings, layers, and every attribute
# dictionary (the plug-in keeps its views, presets, lights and materials there).
#
# Every file is written beside its final name, and all are renamed over their names once all are
# written: a failed save leaves an existing document, its buffer and its images as they were.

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
      @lights = {}
      @used = []
      @files = {}
    end

    def write(path)
      @binary = path.to_s.downcase.end_with?('.glb')
      @stem = File.basename(path.to_s, '.*')
      ground = @model.host_ground
      ground_materials = ground ? ground.definition.entities.grep(Face).map(&:material) : []
      @model.materials.each { |material| add_material(material) unless ground_materials.include?(material) }
      root = { 'name' => @model.title.to_s, 'extras' => { 'vistrel' => 'model' } }
      @gltf['nodes'] << root
      fill_node(root, @model.entities, 0)
      add_sun(root)
      add_camera(root)
      @gltf['extras'] = { 'vistrel' => settings }
      finish_buffer
      @gltf['extensionsUsed'] = @used.uniq.sort unless @used.empty?
      @gltf.delete_if { |_, v| v.is_a?(Array) && v.empty? }
      text = JSON.generate(@gltf)
      folder = File.dirname(path.to_s)
      save(@files.map { |name, bytes| [File.join(folder, name), bytes] } + [[path.to_s, @binary ? glb(text) : text]])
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

    def finish_buffer
      return if @bin.empty?

      buffer = { 'byteLength' => @bin.bytesize }
      buffer['uri'] = beside("#{@stem}.bin", @bin) unless @binary
      @gltf['buffers'] = [buffer]
    end

    # A file of the document beside its text, under a name no other of its files has; its uri.
    def beside(name, bytes)
      stem = File.basename(name, '.*')
      extension = File.extname(name)
      number = 1
      name = "#{stem}-#{number += 1}#{extension}" while @files.key?(name)
      @files[name] = bytes
      name.gsub(/[^A-Za-z0-9._~-]/) { |c| c.bytes.map { |b| format('%%%02X', b) }.join }
    end

    def glb(text)
      json = text.b + ' ' * (-text.bytesize % 4)
      bin = @bin + "\0" * (-@bin.bytesize % 4)
      chunks = [json.bytesize, GltfReader::GLB_JSON].pack('L<2') + json
      chunks += [bin.bytesize, GltfReader::GLB_BIN].pack('L<2') + bin unless @bin.empty?
      [GltfReader::GLB_MAGIC, 2, 12 + chunks.bytesize].pack('L<3') + chunks
    end

    # Writes every file beside its final name first and renames them over their names only once
    # all are written, the document's own file last: a save that fails (a full disk) leaves an
    # existing document and the buffer and images it names as they were.
    def save(files)
      written = []
      files.each do |path, data|
        temporary = "#{path}.saving-#{Process.pid}"
        written << temporary
        File.binwrite(temporary, data)
      end
      files.each_with_index { |(path, _), index| File.rename(written[index], path) }
      true
    rescue SystemCallError, IOError => e
      written.each { |temporary| File.delete(temporary) if File.exist?(temporary) }
      raise ModelFileError, "#{File.basename(files.last[0])}: cannot be saved (#{e.message})"
    end

    # --- materials ------------------------------------------------------------------------------

    def add_material(material)
      color = material.color || Color.new(255, 255, 255)
      texture = material.texture
      image = texture && texture_image(texture.filename)
      values = GltfMaterials.values_of(material)
      values['baseColorFactor'] = [1.0, 1.0, 1.0, values['baseColorFactor'][3]] if texture && !image
      spec = GltfMaterials.gltf_material(values, material.name)
      spec['pbrMetallicRoughness']['baseColorTexture'] = { 'index' => image } if image
      @used.concat(spec.fetch('extensions', {}).keys)
      own = { 'name' => material.name, 'color' => color.to_a, 'colorize' => material.materialType == 2,
              'alpha' => material.alpha }
      own['textureSize'] = [texture.width, texture.height] if texture
      own['attributes'] = dictionaries(material) unless material.attribute_dictionaries.empty?
      spec['extras'] = own
      @gltf['materials'] << spec
      @materials[material] = @gltf['materials'].length - 1
    end

    # The texture's image as a glTF texture index, when it is a PNG or JPEG file: in the .glb's
    # buffer, or a file beside the .gltf.
    def texture_image(file)
      return nil unless File.file?(file)

      bytes = File.binread(file)
      kind = GltfReader::IMAGE_TYPES.find { |magic, _| bytes.start_with?(magic) }&.last or return nil
      image = { 'name' => File.basename(file), 'mimeType' => kind == 'png' ? 'image/png' : 'image/jpeg' }
      if @binary
        image['bufferView'] = view(bytes)
      else
        image['uri'] = beside("#{@stem}-#{File.basename(file)}", bytes)
      end
      (@gltf['images'] ||= []) << image
      (@gltf['textures'] ||= []) << { 'source' => @gltf['images'].length - 1 }
      @gltf['textures'].length - 1
    end

    # --- nodes and meshes -----------------------------------------------------------------------

    def fill_node(node, entities, depth)
      raise ModelFileError, 'the model nests components deeper than a file holds' if depth > MAX_DEPTH

      mesh = mesh_of(entities)
      node['mesh'] = mesh if mesh
      instances = entities.grep(ComponentInstance).reject { |instance| instance.equal?(@model.host_ground) }
      children = instances.map { |instance| instance_node(instance, depth + 1) }
      node['children'] = children unless children.empty?
    end

    def instance_node(instance, depth)
      definition = instance.definition
      own = { 'definition' => "d#{definition.entityID}", 'definitionName' => definition.name,
              'component' => !definition.group? }
      own['material'] = @materials[instance.material] if @materials.key?(instance.material)
      own['attributes'] = dictionaries(instance) unless instance.attribute_dictionaries.empty?
      own['definitionAttributes'] = dictionaries(definition) unless definition.attribute_dictionaries.empty?
      own['layer'] = instance.layer.name if instance.layer && !instance.layer.equal?(@model.layers.at(0))
      own['hidden'] = true if instance.hidden?
      node = { 'name' => instance.name.to_s, 'extras' => own }
      matrix = instance.transformation.to_a
      light = light_of(instance)
      if light
        node['extensions'] = { 'KHR_lights_punctual' => { 'light' => light } }
        matrix = GltfAxes.multiply(matrix, UNDO_LIGHT_FRAME)
      end
      node['matrix'] = GltfAxes.to_gltf_matrix(matrix) unless matrix == GltfAxes::IDENTITY
      @gltf['nodes'] << node
      index = @gltf['nodes'].length - 1
      fill_node(node, definition.entities, depth)
      index
    end

    # --- lights ---------------------------------------------------------------------------------

    UNDO_LIGHT_FRAME = GltfReader::LIGHT_FRAME.each_slice(4).to_a.transpose.flatten.freeze

    # The index of the punctual light of an instance of the plug-in's light (its colour the
    # instance's material's), or nil.
    def light_of(instance)
      light = GltfMaterials.gltf_light(instance.definition.get_attribute(GltfMaterials::LIGHT_DICTIONARY,
                                                                         GltfMaterials::LIGHT_KEY))
      return nil unless light

      light['name'] = instance.definition.name
      color = instance.material&.color
      light['color'] = color.to_a.first(3).map { |c| GltfAxes.linear(c) } if color
      add_light(light)
    end

    def add_light(light)
      lights = ((@gltf['extensions'] ||= {})['KHR_lights_punctual'] ||= { 'lights' => [] })['lights']
      @used << 'KHR_lights_punctual'
      @lights[light] ||= (lights << light).length - 1
    end

    # The sun, when it casts shadows: a directional light turned to shine from the sun's direction.
    def add_sun(root)
      shadow = @model.shadow_info
      return unless shadow['DisplayShadows']

      z = normal(GltfAxes.to_gltf_point(*shadow['SunDirection'].to_a)) or return
      up = z[1].abs > 0.99 ? [1.0, 0.0, 0.0] : [0.0, 1.0, 0.0]
      x = normal(cross(up, z))
      y = cross(z, x)
      own = @model.attribute_dictionary(GltfSun::DICTIONARY)
      light = { 'type' => 'directional', 'name' => own&.[]('name') || 'Sun',
                'intensity' => own&.[]('intensity') || 1000.0, 'color' => own&.[]('color') || [1.0, 1.0, 1.0] }
      @gltf['nodes'] << { 'name' => light['name'], 'matrix' => x + [0.0] + y + [0.0] + z + [0.0, 0.0, 0.0, 0.0, 1.0],
                          'extensions' => { 'KHR_lights_punctual' => { 'light' => add_light(light) } } }
      (root['children'] ||= []) << @gltf['nodes'].length - 1
    end

    # The view's camera, as glTF's (a viewer opens the model as it was seen).
    def add_camera(root)
      view = @model.active_view.camera
      eye = GltfAxes.to_gltf_point(*view.eye.to_a)
      back = normal(GltfAxes.to_gltf_point(*(view.eye - view.target).to_a))
      up = normal(GltfAxes.to_gltf_point(*view.up.to_a))
      return unless back && up

      x = normal(cross(up, back)) or return
      y = cross(back, x)
      camera = if view.perspective?
                 { 'type' => 'perspective', 'perspective' => { 'yfov' => view.fov * Math::PI / 180, 'znear' => 0.05 } }
               else
                 half = view.height / 2 / GltfAxes::INCHES_PER_METRE
                 { 'type' => 'orthographic', 'orthographic' => { 'xmag' => half, 'ymag' => half, 'znear' => 0.0, 'zfar' => 10_000.0 } }
               end
      (@gltf['cameras'] ||= []) << camera
      @gltf['nodes'] << { 'name' => 'View', 'camera' => @gltf['cameras'].length - 1,
                          'matrix' => x + [0.0] + y + [0.0] + back + [0.0] + eye + [1.0] }
      (root['children'] ||= []) << @gltf['nodes'].length - 1
    end

    def normal(vector)
      length = Math.sqrt(vector.sum { |c| c * c })
      length.positive? && length.finite? ? scale(vector, 1 / length) : nil
    end

    def cross(a, b) = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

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

    # The faces' corners, one vertex for each position and texture coordinate (faces are flat:
    # glTF's viewers take each triangle's own normal where a mesh gives none); texture
    # coordinates only where a material has a texture.
    def primitive(material, back, faces)
      textured = [material, back].any? { |m| m&.texture }
      corners = {}
      positions = []
      uvs = []
      indices = []
      faces.each do |face|
        corner = face.vertices.zip(face.uvs_for(true)).map do |point, uv|
          position = GltfAxes.to_gltf_point(*point.to_a)
          coordinates = textured ? [uv.x, 1.0 - uv.y] : []
          corners[[position, coordinates].flatten.pack('e*')] ||= begin
            positions << position
            uvs << coordinates
            positions.length - 1
          end
        end
        (1...corner.length - 1).each { |i| indices.push(corner[0], corner[i], corner[i + 1]) }
      end
      attributes = { 'POSITION' => accessor(positions, 'VEC3', 5126, 'e', bounds: true) }
      attributes['TEXCOORD_0'] = accessor(uvs, 'VEC2', 5126, 'e') if textured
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
      }.tap { |own| own['hostGround'] = true if @model.host_ground }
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
