# Entities of the stand-in host: every entity has a stable id, attribute dictionaries, a parent
# and observers; drawing elements add visibility, layer, material and bounds. Faces keep their
# vertices with optional texture coordinates and share edges with their neighbours.

module Sketchup
  # What every observable host object does: keeps observers and calls those that answer.
  module Observable
    def observers = (@observers ||= [])

    def add_observer(observer)
      observers << observer unless observers.include?(observer)
      true
    end

    def remove_observer(observer) = observers.delete(observer) ? true : false

    def notify(method, *args)
      observers.dup.each { |o| o.public_send(method, *args) if o.respond_to?(method) }
    end
  end

  class Entity
    include Observable

    @@next_id = 0
    attr_reader :entityID, :model
    attr_accessor :parent

    def initialize(model, parent = nil)
      @@next_id += 1
      @entityID = @@next_id
      @model = model
      @parent = parent
      @deleted = false
      @dictionaries = {}
    end

    def typename = self.class.name.split('::').last
    def deleted? = @deleted
    def valid? = !@deleted
    def persistent_id = @entityID
    def inspect = "#<Sketchup::#{typename}:#{@entityID}>"
    alias to_s inspect

    def attribute_dictionaries = @dictionaries.values

    def attribute_dictionary(name, create = false)
      return @dictionaries[name] if @dictionaries.key?(name)
      return nil unless create

      @dictionaries[name] = AttributeDictionary.new(@model, self, name)
    end

    def set_attribute(dictionary, key, value) = attribute_dictionary(dictionary, true)[key] = value
    def get_attribute(dictionary, key, default = nil) = attribute_dictionary(dictionary)&.[](key) || default

    def mark_deleted!
      @deleted = true
      notify(:onEraseEntity, self)
    end

    # An erased entity comes back (its erasure undone), the same object with the same id.
    def revive! = (@deleted = false)
  end

  class AttributeDictionary < Entity
    attr_reader :name

    def initialize(model, parent, name)
      super(model, parent)
      @name = name
      @pairs = {}
    end

    def [](key) = @pairs[key]

    def []=(key, value)
      had = @pairs.key?(key)
      old = @pairs[key]
      @pairs[key] = value
      @model&.record_change(record: model_record?, added: !had) { had ? self[key] = old : delete_key(key) }
    end

    def keys = @pairs.keys
    def values = @pairs.values
    def length = @pairs.length

    def delete_key(key)
      return nil unless @pairs.key?(key)

      old = @pairs.delete(key)
      @model&.record_change(record: model_record?) { self[key] = old }
      old
    end

    # Whether this is one of the model's own dictionaries (a plug-in's records of the document).
    def model_record? = !@model.nil? && parent.equal?(@model)

    def to_a = @pairs.to_a
    def each(&block) = @pairs.each(&block)
  end

  class Drawingelement < Entity
    attr_accessor :layer, :material

    def initialize(model, parent = nil)
      super
      @visible = true
      @layer = model&.layers&.at(0)
      @material = nil
    end

    def typename = instance_of?(Drawingelement) ? 'DrawingElement' : super
    def visible? = @visible
    def hidden? = !@visible

    def visible=(flag)
      old = @visible
      @visible = flag ? true : false
      changed { self.visible = old }
    end

    def material=(material)
      old = @material
      @material = material
      changed { self.material = old }
    end

    def bounds = Geom::BoundingBox.new

    def erase!
      parent&.entities&.remove(self)
      true
    end

    # Tells the collection holding this element that it changed; the block takes the change back.
    def changed(&inverse)
      model.record_change(&inverse) if model.respond_to?(:record_change)
      parent&.entities&.notify(:onElementModified, parent.entities, self) if parent.respond_to?(:entities)
      notify(:onChangeEntity, self)
    end
  end

  class Edge < Drawingelement
    attr_reader :start, :end

    def initialize(model, parent, start_point, end_point)
      super(model, parent)
      @start = Geom::Point3d.new(start_point.to_a)
      @end = Geom::Point3d.new(end_point.to_a)
      @faces = []
    end

    def faces = @faces.reject(&:deleted?)
    def attach(face) = (@faces << face unless @faces.include?(face))
    def vertices = [@start, @end]
    def length = @start.distance(@end)
    def bounds = Geom::BoundingBox.new.add(@start, @end)
  end

  class Face < Drawingelement
    attr_accessor :back_material
    attr_reader :vertices, :edges

    # uvs: optional [u, v] per vertex for the front side.
    def initialize(model, parent, points, uvs = nil)
      super(model, parent)
      @vertices = points.map { |p| Geom::Point3d.new(p.to_a) }
      raise ArgumentError, 'A face needs three points' if @vertices.length < 3

      @uvs = uvs&.map { |uv| Geom::Point3d.new(uv[0].to_f, uv[1].to_f, 1.0) }
      @back_material = nil
      @edges = []
    end

    def attach_edges(edges) = (@edges = edges)

    def normal
      n = Geom::Vector3d.new(0, 0, 0)
      @vertices.each_with_index do |a, i|
        b = @vertices[(i + 1) % @vertices.length]
        n = n + Geom::Vector3d.new((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y))
      end
      n.normalize
    end

    def area
      n = Geom::Vector3d.new(0, 0, 0)
      o = @vertices[0]
      (1...@vertices.length - 1).each { |i| n = n + ((@vertices[i] - o) * (@vertices[i + 1] - o)) }
      n.length / 2.0
    end

    def back_material=(material)
      old = @back_material
      @back_material = material
      changed { self.back_material = old }
    end

    def bounds = Geom::BoundingBox.new.add(@vertices)

    # A side's texture coordinates as the host gives them: the face's own on the front, else a
    # planar mapping along the axes of the face's plane (both sides along the front's), in tiles
    # of that side's texture (its width and height in inches), or in inches without one.
    def uv_for(index, front) = uvs_for(front)[index]

    # Every vertex's texture coordinates on one side, as uv_for gives them.
    def uvs_for(front)
      return @uvs if @uvs && front

      xaxis, yaxis = normal.axes
      texture = (front ? material : @back_material)&.texture
      width, height = texture && texture.width.positive? && texture.height.positive? ? [texture.width, texture.height] : [1.0, 1.0]
      @vertices.map do |p|
        position = Geom::Vector3d.new(p.x, p.y, p.z)
        Geom::Point3d.new((position % xaxis) / width, (position % yaxis) / height, 1.0)
      end
    end

    # The face as a triangle fan: points, normals and texture coordinates of both sides.
    def mesh(_flags = 0)
      mesh = Geom::PolygonMesh.new(@vertices.length, @vertices.length - 2)
      face_normal = normal
      front = uvs_for(true)
      back = uvs_for(false)
      indices = @vertices.each_with_index.map do |p, i|
        index = mesh.add_point(p)
        mesh.set_normal(index, face_normal)
        mesh.set_uv(index, front[i], true)
        mesh.set_uv(index, back[i], false)
        index
      end
      (1...indices.length - 1).each { |i| mesh.add_polygon(indices[0], indices[i], indices[i + 1]) }
      mesh
    end
  end

  class Behavior < Entity
    attr_writer :always_face_camera, :no_scale_mask, :shadows_face_sun

    def initialize(model, parent)
      super
      @always_face_camera = false
      @shadows_face_sun = false
      @no_scale_mask = 0
    end

    def always_face_camera? = @always_face_camera
    def shadows_face_sun? = @shadows_face_sun
    def no_scale_mask? = @no_scale_mask
  end

  class ComponentDefinition < Drawingelement
    attr_accessor :name, :description
    attr_reader :entities, :behavior, :path

    def initialize(model, name, group: false, image: false)
      super(model, model)
      @name = name
      @entities = Entities.new(model, self)
      @behavior = Behavior.new(model, self)
      @group = group
      @image = image
      @path = ''
      @instances = []
    end

    def group? = @group
    def image? = @image
    def instances = @instances.reject(&:deleted?)
    def count_instances = instances.length
    def register(instance) = @instances << instance
    def bounds = @entities.bounds

    def save_as(path)
      return false unless File.directory?(File.dirname(path))

      File.write(path, "stand-in component #{@name}\n")
      @path = path
      true
    end
  end

  # A placed definition: component instances, groups and images.
  class ComponentInstance < Drawingelement
    attr_reader :definition
    attr_accessor :name

    def initialize(model, parent, definition, transformation)
      super(model, parent)
      @definition = definition
      @transformation = Geom::Transformation.new(transformation)
      @name = ''
      definition.register(self)
    end

    def transformation = @transformation

    def transformation=(transformation)
      old = @transformation
      @transformation = Geom::Transformation.new(transformation)
      changed { self.transformation = old }
    end

    def transform!(transformation)
      self.transformation = Geom::Transformation.new(transformation) * @transformation
    end

    def bounds
      box = Geom::BoundingBox.new
      inner = @definition.bounds
      return box if inner.empty?

      [inner.min, inner.max].then do |lo, hi|
        [lo.x, hi.x].product([lo.y, hi.y], [lo.z, hi.z]).each { |c| box.add(@transformation * Geom::Point3d.new(*c)) }
      end
      box
    end
  end

  class Group < ComponentInstance
    def entities = @definition.entities
  end

  class Image < ComponentInstance
    attr_reader :path, :width, :height

    def initialize(model, parent, definition, transformation, path, width, height)
      super(model, parent, definition, transformation)
      @path = path
      @width = width
      @height = height
    end
  end

  class SectionPlane < Drawingelement
    def initialize(model, parent, plane)
      super(model, parent)
      @plane = plane.to_a
    end

    def get_plane = @plane.dup
  end
end
