# Collections of the stand-in host: entities (with edges shared between faces), definitions,
# materials and textures, layers and layer folders, and colours.

module Sketchup
  # What the host's indexed collections share: length, index and name look-up, iteration.
  module IndexedCollection
    include Observable
    include Enumerable

    def length = @items.length
    alias count length
    alias size length
    def at(index) = @items[index]
    def [](key) = key.is_a?(Integer) ? @items[key] : @items.find { |item| item.name == key }
    def each(&block) = @items.dup.each(&block)
    def to_a = @items.dup
  end

  class Entities
    include Observable
    include Enumerable
    attr_reader :model, :parent

    # The items are entities, and faces and edges of the face store by number (an even Integer
    # 2n for its face n, an odd one 2n + 1 for its edge n) until something asks for them.
    def initialize(model, parent)
      @model = model
      @parent = parent
      @items = []
      @section_plane = nil
      @store = nil
    end

    def count = @items.length
    alias length count
    alias size count
    def at(index) = entity_at(index)
    alias [] at

    def each(&block)
      return enum_for(:each) unless block

      to_a.each(&block)
    end

    def to_a
      resolve_all
      @items.dup
    end

    # The entities of a class, as Enumerable#grep gives them; stored faces and edges become
    # objects only when they are of it (the faces of a large model without its edges).
    def grep(pattern, &block)
      return super unless pattern.is_a?(Class) && @store

      faces = StoredFace <= pattern
      edges = StoredEdge <= pattern
      found = []
      @items.each_index do |i|
        item = @items[i]
        if item.is_a?(Integer)
          found << entity_at(i) if item.even? ? faces : edges
        elsif pattern === item
          found << item
        end
      end
      block ? found.map(&block) : found
    end

    def active_section_plane = @section_plane
    def active_section_plane=(plane)
      old = @section_plane
      @section_plane = plane
      @model&.record_change { self.active_section_plane = old }
    end

    def bounds
      box = Geom::BoundingBox.new
      box.add(@store.bounds) if @store
      @items.each do |e|
        next if e.is_a?(Integer) || stored?(e) || !e.respond_to?(:bounds)

        inner = e.bounds
        box.add(inner) unless inner.empty?
      end
      box
    end

    # Adds faces held packed (FaceStore#add; no observer hears of each, as when the host opens a
    # document): answers how many faces were added.
    def add_stored_faces(coordinates, polygons, uvs, front, back)
      @store ||= FaceStore.new(self)
      faces, edges = @store.add(coordinates, polygons, uvs, front, back)
      first = @items.length
      @items.concat(faces.map { |f| 2 * f }, edges.map { |e| 2 * e + 1 })
      @model&.record_change { @items[first, faces.size + edges.size] = [] }
      faces.size
    end

    # Adds a face of the points (optional uvs: [u, v] per point) with its edges.
    def add_face(*points, uvs: nil)
      points = points.flatten(1) if points.length == 1 && points[0].is_a?(Array) && !points[0][0].is_a?(Numeric)
      face = Face.new(@model, @parent, points, uvs)
      edges = face.vertices.each_with_index.map do |a, i|
        edge = find_or_add_edge(a, face.vertices[(i + 1) % face.vertices.length])
        edge.attach(face)
        edge
      end
      face.attach_edges(edges)
      add(face)
    end

    def add_line(from, to)
      edge = find_or_add_edge(from, to)
      edge
    end

    def add_edges(*points) = points.flatten(1).each_cons(2).map { |a, b| add_line(a, b) }

    def add_faces_from_mesh(mesh, _smooth = 0, front = nil, back = nil)
      mesh.polygons.each do |polygon|
        face = add_face(polygon.map { |i| mesh.point_at(i.abs) })
        face.material = front if front
        face.back_material = back if back
      end
      mesh.polygons.length
    end

    def add_group(*entities)
      definition = @model.definitions.add_definition("Group##{@model.definitions.count + 1}", group: true)
      move_to(definition.entities, entities.flatten)
      add(Group.new(@model, @parent, definition, Geom::Transformation.new))
    end

    def add_instance(definition, transformation)
      add(ComponentInstance.new(@model, @parent, definition, transformation))
    end

    def add_image(path, point, width, height = nil)
      height ||= width
      definition = @model.definitions.add_definition("Image##{@model.definitions.count + 1}", image: true)
      corner = [point, point + Geom::Vector3d.new(width, 0, 0), point + Geom::Vector3d.new(width, height, 0),
                point + Geom::Vector3d.new(0, height, 0)]
      definition.entities.add_face(corner, uvs: [[0, 0], [1, 0], [1, 1], [0, 1]])
      add(Image.new(@model, @parent, definition, Geom::Transformation.new, path, width, height))
    end

    def add_section_plane(plane)
      section = add(SectionPlane.new(@model, @parent, plane))
      self.active_section_plane = section
      section
    end

    def erase_entities(*entities)
      entities.flatten.each { |e| remove(e) }
      notify(:onEraseEntities, self)
      true
    end

    def clear!
      to_a.each { |e| remove(e) }
      @edges = {}
      true
    end

    def remove(entity, erase: true)
      return false unless @items.delete(entity) || (stored?(entity) && @items.delete(code_of(entity)))

      if erase
        entity.mark_deleted!
        @model&.record_change { restore(entity) }
        notify(:onElementRemoved, self, entity.entityID)
        # An erased entity is no longer selected (also when an undo takes it away), as in the host.
        @model&.selection&.remove(entity)
      end
      true
    end

    # An erased entity back in the collection (its erasure undone).
    def restore(entity)
      entity.revive!
      add(entity)
    end

    # Moves entities of this collection into another (a group made of them takes them).
    def move_to(target, entities)
      entities = entities.select { |e| @items.delete(e) || (stored?(e) && @items.delete(code_of(e))) }
      entities.each { |e| target.adopt(e) }
      @model&.record_change { target.move_to(self, entities) }
    end

    def adopt(entity)
      entity.parent = @parent
      @items << entity
      entity
    end

    def add(entity)
      @items << entity
      @model&.record_change { remove(entity) }
      notify(:onElementAdded, self, entity)
      entity
    end

    private

    def stored?(entity) = !@store.nil? && (entity.is_a?(StoredFace) || entity.is_a?(StoredEdge)) && entity.store.equal?(@store)
    def code_of(entity) = entity.is_a?(StoredFace) ? 2 * entity.number : 2 * entity.number + 1

    def entity_at(index)
      item = @items[index]
      return item unless item.is_a?(Integer)

      @items[index] = item.even? ? @store.face(item >> 1) : @store.edge(item >> 1)
    end

    def resolve_all
      return unless @store

      @items.each_index { |i| entity_at(i) if @items[i].is_a?(Integer) }
    end

    def edges = (@edges ||= {})

    def find_or_add_edge(from, to)
      key = [from.to_a, to.to_a].sort
      existing = edges[key]
      return existing if existing && !existing.deleted?

      edges[key] = add(Edge.new(@model, @parent, from, to))
    end
  end

  class DefinitionList
    include IndexedCollection

    def initialize(model)
      @model = model
      @items = []
    end

    def add(name) = add_definition(name)

    def add_definition(name, group: false, image: false)
      insert(ComponentDefinition.new(@model, name, group: group, image: image))
    end

    def remove(definition)
      return false unless @items.delete(definition)

      definition.mark_deleted!
      @model&.record_change do
        definition.revive!
        insert(definition)
      end
      notify(:onComponentRemoved, self, definition)
      true
    end

    private

    def insert(definition)
      @items << definition
      @model&.record_change { remove(definition) }
      notify(:onComponentAdded, self, definition)
      definition
    end
  end

  class Color
    attr_accessor :red, :green, :blue, :alpha

    def initialize(red = 0, green = 0, blue = 0, alpha = 255)
      red, green, blue, alpha = red.to_a if red.is_a?(Array) || red.is_a?(Color)
      @red = red.to_i
      @green = green.to_i
      @blue = blue.to_i
      @alpha = (alpha || 255).to_i
    end

    def to_a = [@red, @green, @blue, @alpha]
    def ==(other) = other.is_a?(Color) && to_a == other.to_a
    def inspect = "Color(#{to_a.join(', ')})"
  end

  class Texture < Entity
    attr_reader :filename, :width, :height

    def initialize(model, parent, filename, width = 100.0, height = 100.0)
      super(model, parent)
      @filename = filename
      @width = width.to_f
      @height = height.to_f
    end

    def size=(size)
      old = [@width, @height]
      @width, @height = size.is_a?(Array) ? size.map(&:to_f) : [size.to_f, size.to_f]
      parent&.changed_texture { self.size = old }
    end

    def average_color = parent&.color || Color.new(128, 128, 128)
    def image_width = 1
    def image_height = 1

    # Writes the texture's image: a copy of its file, or a 1x1 PNG of its average colour. With
    # `colorize` and a colourised material the copy takes the material's colour as the host does:
    # each pixel scaled so that the image's average becomes the colour (8-bit RGB and RGBA PNGs;
    # other files are copied as they are).
    def write(path, colorize = false)
      if File.file?(@filename)
        data = File.binread(@filename)
        if colorize && parent.respond_to?(:materialType) && parent.materialType == 2 && parent.color
          data = TexturePng.colorize(data, parent.color.to_a.first(3)) || data
        end
        File.binwrite(path, data)
      else
        File.binwrite(path, Texture.png1x1(*average_color.to_a.first(3)))
      end
      true
    end

    def self.png1x1(red, green, blue)
      require 'zlib'
      chunk = lambda do |type, data|
        [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N')
      end
      raw = [0, red, green, blue].pack('C4')
      "\x89PNG\r\n\x1A\n".b + chunk.call('IHDR', [1, 1, 8, 2, 0, 0, 0].pack('NNC5')) +
        chunk.call('IDAT', Zlib::Deflate.deflate(raw)) + chunk.call('IEND', '')
    end
  end

  class Material < Entity
    attr_accessor :colorize_type
    attr_reader :name
    attr_reader :color, :alpha, :texture

    def initialize(model, name)
      super(model, model)
      @name = name
      @color = Color.new(255, 255, 255)
      @alpha = 1.0
      @texture = nil
      @colorize_type = 0
      @colorize = false
    end

    def display_name = @name
    def use_alpha? = @alpha < 1.0
    def colorize_deltas = [0.0, 0.0, 0.0]
    def materialType = @texture.nil? ? 0 : (@colorize ? 2 : 1)

    # A new colour on a textured material colourises its texture, as in the host.
    def color=(color)
      edit do
        @color = color.nil? ? nil : Color.new(color)
        @colorize = true if @texture && @color
      end
    end

    def alpha=(value)
      edit { @alpha = value.to_f }
    end

    def name=(name)
      edit { @name = name }
    end

    def texture=(path)
      edit do
        @texture = path.nil? || path == '' ? nil : Texture.new(@model, self, path.is_a?(Array) ? path[0] : path)
        @colorize = false
      end
      @texture.size = path[1..2] if path.is_a?(Array) && path.length == 3
    end

    def colorize!(flag = true) = (@colorize = flag)
    def changed_texture(&inverse) = changed_material(&inverse)

    # The host tells its observers of a material that an undo or redo changed apart.
    def changed_material(&inverse)
      @model&.record_change(&inverse)
      materials = @model&.materials or return
      if @model.undoing?
        materials.notify(:onMaterialUndoRedo, materials, self)
      else
        materials.notify(:onMaterialChange, materials, self)
      end
    end

    private

    def state = [@name, @color, @alpha, @texture, @colorize]

    def edit
      before = state
      yield
      changed_material { restore(before) }
    end

    def restore(saved)
      edit { @name, @color, @alpha, @texture, @colorize = saved }
    end
  end

  class Materials
    include IndexedCollection
    attr_reader :current

    def initialize(model)
      @model = model
      @items = []
      @current = nil
    end


    def add(name) = insert(Material.new(@model, name))

    def current=(material)
      @current = material
      notify(:onMaterialSetCurrent, self, material)
    end

    def remove(material)
      return false unless @items.delete(material)

      material.mark_deleted!
      @current = nil if @current.equal?(material)
      @model&.record_change do
        material.revive!
        insert(material)
      end
      notify(:onMaterialRemove, self, material)
      true
    end

    private

    def insert(material)
      @items << material
      @model&.record_change { remove(material) }
      notify(:onMaterialAdd, self, material)
      material
    end
  end

  class LayerFolder < Entity
    attr_accessor :name, :folder
    attr_reader :layers, :folders

    def initialize(model, name, folder = nil)
      super(model, model)
      @name = name
      @folder = folder
      @visible = true
      @layers = []
      @folders = []
    end

    def visible? = @visible

    def visible=(flag)
      old = @visible
      @visible = flag
      @model.record_change { self.visible = old }
      @model.layers.notify(:onLayerFolderChanged, @model.layers, self)
    end
  end

  class Layer < Entity
    attr_accessor :name
    attr_reader :folder

    def initialize(model, name)
      super(model, model)
      @name = name
      @visible = true
      @folder = nil
    end

    def visible? = @visible

    def visible=(flag)
      old = @visible
      @visible = flag ? true : false
      @model.record_change { self.visible = old }
      @model.layers.notify(:onLayerChanged, @model.layers, self)
    end

    def folder=(folder)
      @folder&.layers&.delete(self)
      @folder = folder
      folder&.layers&.push(self)
      @model.layers.notify(:onParentFolderChanged, @model.layers, self)
    end

    # The host's trick for the default layer: 0 against nil for it only.
    def <=>(other)
      return (equal?(@model.layers.at(0)) ? 0 : 1) if other.nil?

      name <=> other.name
    end
  end

  class Layers
    include IndexedCollection

    def initialize(model)
      @model = model
      @items = []
      @folders = []
    end

    def folders = @folders.dup

    def add(name) = insert(Layer.new(@model, name))

    def add_folder(name, parent = nil)
      folder = LayerFolder.new(@model, name, parent)
      (parent ? parent.folders : @folders) << folder
      folder
    end

    def remove(layer)
      return false if layer.equal?(@items[0]) || !@items.delete(layer)

      layer.mark_deleted!
      @model.record_change do
        layer.revive!
        insert(layer)
      end
      notify(:onLayerRemoved, self, layer)
      true
    end

    private

    def insert(layer)
      @items << layer
      @model.record_change { remove(layer) }
      notify(:onLayerAdded, self, layer)
      layer
    end
  end
end
