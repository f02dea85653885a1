# Opening and saving a model's document, as File > Open and File > Save do in the host: the
# stand-in host keeps documents as glTF 2.0 files (.gltf or .glb; GltfWriter, GltfReader), so a
# model of one's own made elsewhere opens too. Opening replaces the active model's content in
# place, as the host's single document window does, and tells the application observers
# (onOpenModel); a file that cannot be read raises ModelFileError and leaves the model as it was.

require 'fileutils'
require 'tmpdir'
require_relative 'gltf_reader'
require_relative 'gltf_writer'

module Sketchup
  DOCUMENT_TYPES = %w[.gltf .glb].freeze

  class << self
    # Whether a model made elsewhere is opened on the host's lawn (Model#host_ground): on where a
    # person opens their own model (the main job's host), off for scripts, which find in the
    # model what its file holds.
    attr_accessor :ground_own_models

    # Opens the file as the active model's document (a new model when there is none); answers
    # true. Raises ModelFileError when the file cannot be read. What was left out of it is told
    # on standard error and kept in the model's document_warnings.
    def open_file(path)
      progress = OpenProgress.new(path)
      document = GltfReader.read(path, progress.method(:read))
      model = active_model || new_model
      model.take_document(document, path, progress)
      progress.done
      document.warnings.each { |text| warn("Warning: #{text}") }
      notify(:onOpenModel, model)
      true
    end

    # Where the images of opened documents are kept while the host runs.
    def texture_folder
      @texture_folder ||= Dir.mktmpdir('vistrel-host-textures-').tap do |folder|
        at_exit { FileUtils.rm_rf(folder) }
      end
    end
  end

  class Model
    # Saves the document under the path (.gltf or .glb) and names the model after its file.
    # Raises ModelFileError when the path is of another type or cannot be written.
    def save(path = @path)
      path = path.to_s
      unless DOCUMENT_TYPES.include?(File.extname(path).downcase)
        raise ModelFileError, "#{File.basename(path)}: the host saves documents as .gltf or .glb files"
      end

      notify(:onPreSaveModel, self)
      GltfWriter.write(self, path)
      @undo_history.mark_saved
      @document_of_host = true
      @path = File.expand_path(path)
      @title = File.basename(path, '.*')
      notify(:onPostSaveModel, self)
      true
    end

    # What opening its file left out (texts naming the file), empty for a model made here.
    def document_warnings = @document_warnings || []

    # Whether the model's file is one this host wrote (a glTF model made elsewhere is not saved
    # over: it may hold what the host does not keep).
    def document_of_host? = @document_of_host ? true : false

    # The lawn the host lays under a model made elsewhere (a group), or nil: the model's shadow
    # falls on it, as the sample house's falls on its own. It is the host's, not the document's: a
    # save leaves it and its material out and notes only that the document is shown on it.
    attr_accessor :host_ground

    # The read document in place of this model's content; the undo history starts anew.
    def take_document(document, path, progress = nil)
      start_empty
      DocumentBuilder.new(self, document, progress).build
      @document_of_host = document.own
      @document_warnings = document.warnings
      @path = File.expand_path(path)
      @title = File.basename(path, '.*')
      @undo_history.clear
    end

    private

    # Fresh collections, as a new document has.
    def start_empty
      commit_operation if @operation
      @dictionaries = {}
      make_contents
      @selection.clear
      @active_path = nil
      @host_ground = nil
      @active_view.camera = Camera.new
    end
  end

  # The progress line of a model being opened: what the host prints (and shows in its status
  # bar) as it reads the file's triangles and builds the faces, each tenth once, for a model large
  # enough to take a while.
  class OpenProgress
    LARGE = 20_000 # triangles

    def initialize(path)
      @name = File.basename(path.to_s)
      @shown = {}
    end

    def read(done, total) = tell('reading', done, total, 'triangles')
    def build(done, total) = tell('building', done, total, 'faces')

    def done
      return if @shown.empty?

      text = "Opened #{@name}"
      puts "host: #{text}"
      Sketchup.set_status_text(text)
    end

    private

    def tell(step, done, total, unit)
      return if total < LARGE

      tenth = total.zero? ? 10 : done * 10 / total
      return if @shown[[step, tenth]]

      @shown[[step, tenth]] = true
      text = "Opening #{@name}: #{step} #{tenth * 10}% (#{group(done)} of #{group(total)} #{unit})"
      puts "host: #{text}"
      Sketchup.set_status_text(text)
    end

    def group(number) = number.to_s.reverse.scan(/\d{1,3}/).join(',').reverse
  end

  # Builds a read document (GltfReader::Document) into a model that has just been emptied.
  class DocumentBuilder
    # A model made elsewhere brings no sun of the host's: it is shown with the sun's shadows, as
    # the sample house is (a document the host saved keeps its own choice).
    OWN_MODEL_SUN = { 'DisplayShadows' => true }.freeze
    # The host's lawn: its colour (the sample house's), how far it reaches beyond the model (times
    # the model's radius, and at least), and how far below the model's lowest point it lies, so
    # that a floor of the model's own at that level shows over it.
    GROUND_COLOR = [96, 140, 70].freeze
    GROUND_REACH = 4.0
    GROUND_LEAST_REACH = 25.0 * GltfAxes::INCHES_PER_METRE
    GROUND_BELOW = 0.01 * GltfAxes::INCHES_PER_METRE

    def initialize(model, document, progress = nil)
      @model = model
      @document = document
      @settings = document.settings
      @progress = progress
      @faces = document.definitions.sum { |d| d.faces.sum { |batch| batch.polygons.length } } +
               document.top.faces.sum { |batch| batch.polygons.length }
      @built = 0
    end

    def build
      layers
      @materials = @document.materials.each_with_index.map { |spec, i| material(spec, i) }
      @definitions = @document.definitions.map do |spec|
        @model.definitions.add_definition(spec.name, group: spec.group).tap { |d| attributes(d, spec.attributes) }
      end
      @document.definitions.each_with_index { |spec, i| fill(@definitions[i].entities, spec) }
      fill(@model.entities, @document.top)
      settings
      sun(@document.sun) if @document.sun
      ground if Sketchup.ground_own_models && (!@document.own || @settings['hostGround'] == true)
    end

    private

    def layers
      @settings.fetch('layers', []).each do |spec|
        next unless spec['name'].is_a?(String)

        layer = @model.layers[spec['name']] || @model.layers.add(spec['name'])
        layer.visible = spec['visible'] != false
      end
    end

    def material(spec, index)
      name = spec.name
      name = "#{spec.name} (#{index + 1})" if @model.materials[name]
      material = @model.materials.add(name)
      material.color = Color.new(*spec.color)
      material.alpha = spec.alpha
      if spec.image
        bytes, kind, named = spec.image
        # Under its own name, in a folder of the material's own: the materials window shows it.
        folder = File.join(Sketchup.texture_folder, "#{@model.entityID}-#{material.entityID}")
        FileUtils.mkdir_p(folder)
        file = File.join(folder, named || "texture.#{kind}")
        File.binwrite(file, bytes)
        width, height = spec.texture_size || [GltfAxes::INCHES_PER_METRE] * 2
        material.texture = [file, width, height]
        material.color = Color.new(*spec.color) if spec.colorize
      end
      attributes(material, spec.attributes)
      # A document of this host keeps what its materials had (a record or none) in their dictionaries.
      record(material, spec) if spec.values && !@document.own
      material
    end

    # The file's factors as the plug-in's record of the material, with the glTF values they came
    # from (a save writes those while the record is unchanged).
    def record(material, spec)
      text = GltfMaterials.record_text(GltfMaterials.record(spec.values, spec.color))
      material.set_attribute(GltfMaterials::RECORD_DICTIONARY, GltfMaterials::RECORD_KEY, text)
      material.set_attribute(GltfMaterials::SOURCE_DICTIONARY, 'Values', JSON.generate(spec.values))
      material.set_attribute(GltfMaterials::SOURCE_DICTIONARY, 'Record', text)
    end

    # The host's lawn under the model, once the model is framed (it takes no part in the framing).
    def ground
      box = model_bounds
      return if box.empty?

      center = box.center
      reach = [box.min.distance(box.max) / 2 * GROUND_REACH, GROUND_LEAST_REACH].max
      level = box.min.z - GROUND_BELOW
      lawn = @model.materials.add(unused_name('Lawn'))
      lawn.color = Color.new(*GROUND_COLOR)
      group = @model.entities.add_group
      group.name = 'Ground'
      corners = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map { |x, y| [center.x + x * reach, center.y + y * reach, level] }
      group.entities.add_face(*corners).material = lawn
      @model.host_ground = group
    end

    # The built model's bounds, found once (a large model's faces take a while to go through).
    def model_bounds = (@model_bounds ||= @model.bounds)

    def unused_name(name)
      number = 1
      number += 1 while @model.materials[number == 1 ? name : "#{name} (#{number})"]
      number == 1 ? name : "#{name} (#{number})"
    end

    def sun(spec)
      GltfSun.place(@model.shadow_info, spec['direction'])
      %w[name color intensity].each { |key| @model.set_attribute(GltfSun::DICTIONARY, key, spec[key]) }
    end

    def fill(entities, spec)
      spec.faces.each do |batch|
        @built += entities.add_stored_faces(batch.coordinates, batch.polygons, batch.uvs,
                                            batch.material && @materials[batch.material], batch.back && @materials[batch.back])
        @progress&.build(@built, @faces)
      end
      spec.children.each do |child|
        definition = @definitions[child.definition]
        transformation = Geom::Transformation.new(child.matrix)
        instance = if definition.group?
                     entities.add(Group.new(@model, entities.parent, definition, transformation))
                   else
                     entities.add_instance(definition, transformation)
                   end
        instance.name = child.name
        instance.layer = @model.layers[child.layer] || instance.layer if child.layer
        instance.visible = false if child.hidden
        instance.material = @materials[child.material] if child.material
        attributes(instance, child.attributes)
      end
    end

    def attributes(entity, dictionaries)
      dictionaries.each do |name, pairs|
        next unless name.is_a?(String)

        pairs.each { |key, value| entity.set_attribute(name, key, value) }
      end
    end

    def settings
      attributes(@model, @settings.fetch('attributes', {}))
      options(@model.shadow_info, @settings['shadowInfo'] || OWN_MODEL_SUN)
      options(@model.rendering_options, @settings['renderingOptions'])
      options(@model.options['PageOptions'], @settings['pageOptions'])
      view = @settings['camera'] || @document.camera
      @model.active_view.camera = view ? camera(view) : framing
      pages = @settings.fetch('pages', []).map { |spec| page(spec) }
      selected = @settings['selectedPage']
      @model.pages.mark_selected(pages[selected]) if selected.is_a?(Integer) && pages[selected]
    end

    def page(spec)
      page = @model.pages.add(spec['name'])
      page.camera = camera(spec['camera']) if spec['camera']
      options(page.shadow_info, spec['shadowInfo'])
      page.transition_time = spec['transitionTime'] if spec['transitionTime'].is_a?(Numeric)
      page.use_shadow_info = spec['useShadowInfo'] != false
      attributes(page, spec.fetch('attributes', {})) if spec['attributes'].is_a?(Hash)
      page
    end

    def options(target, values)
      return unless values.is_a?(Hash)

      values.each do |key, value|
        value = Color.new(*value) if key == 'BackgroundColor' && value.is_a?(Array)
        target[key] = value
      end
    end

    # A model without a saved view is seen whole, from the front left and a little above (as the
    # sample house is seen, 13 degrees up), so that the sky shows above it and the ground around it.
    def framing
      box = model_bounds
      return Camera.new if box.empty?

      center = box.center
      radius = [box.min.distance(box.max) / 2, 1.0].max
      defaults = Camera.new
      distance = radius / Math.tan(defaults.fov * Math::PI / 360) * 1.2
      direction = Geom::Vector3d.new(-0.5, -1.0, 0.26).normalize
      Camera.new(center + direction * distance, center, [0, 0, 1])
    end

    def camera(spec)
      defaults = Camera.new
      camera = Camera.new(spec.fetch('eye', defaults.eye.to_a), spec.fetch('target', defaults.target.to_a),
                          spec.fetch('up', defaults.up.to_a), spec.fetch('perspective', true) != false,
                          spec.fetch('fov', defaults.fov))
      camera.height = spec['height'].to_f if spec['height'].is_a?(Numeric)
      camera
    end
  end
end
