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

    # id: one that Entity.reserve_ids kept for this entity, else the next.
    def initialize(model, parent = nil, id = nil)
      @entityID = id || (@@next_id += 1)
      @model = model
      @parent = parent
      @deleted = false
      @dictionaries = nil
    end

    # Keeps `count` ids for entities made later (a face store's faces and edges); answers the first.
    def self.reserve_ids(count)
      first = @@next_id + 1
      @@next_id += count
      first
    end

    def typename = self.class.name.split('::').last
    def deleted? = @deleted
    def valid? = !@deleted
    def persistent_id = @entityID
    def inspect = "#<Sketchup::#{typename}:#{@entityID}>"
    alias to_s inspect

    def attribute_dictionaries = @dictionaries ? @dictionaries.values : []

    def attribute_dictionary(name, create = false)
      return @dictionaries[name] if @dictionaries&.key?(name)
      return nil unless create

      (@dictionaries ||= {})[name] = AttributeDictionary.new(@model, self, name)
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

    def initialize(model, parent = nil, id = nil)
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
    def vertices = [start, self.end]
    def length = start.distance(self.end)
    def bounds = Geom::BoundingBox.new.add(start, self.end)
  end

  class Face < Drawingelement
    attr_accessor :back_material
    attr_reader :vertices, :edges

    # A triangle's polygons in its mesh, shared by all (a mesh copies them before it adds one).
    TRIANGLE = [[1, 2, 3].freeze].freeze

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

    # The corners' coordinates as one flat list (x, y, z of each in turn).
    def coordinates = vertices.flat_map(&:to_a)

    # The front's own texture coordinates as one flat list (u, v of each corner), or nil.
    def own_uvs = @uvs&.flat_map { |uv| [uv.x, uv.y] }

    def normal = Geom::Vector3d.new(*FaceGeometry.normal(coordinates))

    def area
      c = coordinates
      sum = [0.0, 0.0, 0.0]
      (1...c.length / 3 - 1).each do |i|
        FaceGeometry.cross(c, 0, 3 * i, 3 * i + 3).each_with_index { |v, k| sum[k] += v }
      end
      Math.sqrt(sum.sum { |v| v * v }) / 2.0
    end

    def back_material=(material)
      old = @back_material
      @back_material = material
      changed { self.back_material = old }
    end

    def bounds = Geom::BoundingBox.new.add_coordinates(coordinates)

    # A side's texture coordinates as the host gives them: the face's own on the front, else a
    # planar mapping along the axes of the face's plane (both sides along the front's), in tiles
    # of that side's texture (its width and height in inches), or in inches without one.
    def uv_for(index, front) = uvs_for(front)[index]

    # Every vertex's texture coordinates on one side, as uv_for gives them.
    def uvs_for(front)
      uvs_values(front, coordinates, FaceGeometry.normal(coordinates)).each_slice(2).map { |u, v| Geom::Point3d.new(u, v, 1.0) }
    end

    # The face as a triangle fan: points, normals and texture coordinates of both sides.
    def mesh(_flags = 0)
      c = coordinates
      n = FaceGeometry.normal(c)
      count = c.length / 3
      own = own_uvs
      front_tile = tile(material)
      back_tile = tile(@back_material)
      own_side = own && Array.new(3 * count) { |i| i % 3 == 2 ? 1.0 : own[i / 3 * 2 + i % 3] }
      # The back of a face whose sides are one material takes the front's own coordinates too.
      back = own_side && shared_sides? ? own_side : FaceGeometry.planar_uvs(c, n, *back_tile, 3)
      front = own_side || (front_tile == back_tile ? back : FaceGeometry.planar_uvs(c, n, *front_tile, 3))
      Geom::PolygonMesh.of_face(c, n, front, back, count == 3 ? TRIANGLE : (1...count - 1).map { |i| [1, i + 1, i + 2] })
    end

    private

    # u, v of each corner on one side (see uvs_for).
    def uvs_values(front, coordinates, normal)
      own = (front || shared_sides?) && own_uvs
      return own if own

      FaceGeometry.planar_uvs(coordinates, normal, *tile(front ? material : @back_material))
    end

    def shared_sides? = !material.nil? && @back_material.equal?(material)

    # The size of a side's texture tile (its texture's width and height in inches), else 1 x 1.
    def tile(material)
      texture = material&.texture
      texture && texture.width.positive? && texture.height.positive? ? [texture.width, texture.height] : [1.0, 1.0]
    end
  end

  # The arithmetic of a face's corners given as a flat list of coordinates.
  module FaceGeometry
    module_function

    # The unit normal by Newell's rule ([0, 0, 0] for a degenerate face).
    def normal(c)
      x = y = z = 0.0
      count = c.length / 3
      count.times do |i|
        a = 3 * i
        b = 3 * ((i + 1) % count)
        x += (c[a + 1] - c[b + 1]) * (c[a + 2] + c[b + 2])
        y += (c[a + 2] - c[b + 2]) * (c[a] + c[b])
        z += (c[a] - c[b]) * (c[a + 1] + c[b + 1])
      end
      length = Math.sqrt(x * x + y * y + z * z)
      length.zero? ? [0.0, 0.0, 0.0] : [x / length, y / length, z / length]
    end

    # (B - A) x (C - A) of the corners starting at offsets a, b, c.
    def cross(c, a, b, d)
      ux = c[b] - c[a]
      uy = c[b + 1] - c[a + 1]
      uz = c[b + 2] - c[a + 2]
      vx = c[d] - c[a]
      vy = c[d + 1] - c[a + 1]
      vz = c[d + 2] - c[a + 2]
      [uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx]
    end

    # Texture coordinates along the axes of the plane (Vector3d#axes), in tiles of width x height:
    # u, v of each point, or with a stride of 3 u, v, 1.
    def planar_uvs(c, normal, width, height, stride = 2)
      ax, ay, az, bx, by, bz = axes(normal)
      count = c.length / 3
      uvs = Array.new(stride * count, 1.0)
      count.times do |i|
        x = c[3 * i]
        y = c[3 * i + 1]
        z = c[3 * i + 2]
        uvs[stride * i] = (x * ax + y * ay + z * az) / width
        uvs[stride * i + 1] = (x * bx + y * by + z * bz) / height
      end
      uvs
    end

    # The first two of Vector3d#axes of a unit normal, as six numbers.
    def axes(normal)
      nx, ny, nz = normal
      # The first axis is up x normal, with up the y axis for a normal almost straight up or down.
      if nx.abs < 1.0 / 64 && ny.abs < 1.0 / 64
        ax = nz
        ay = 0.0
        az = -nx
      else
        ax = -ny
        ay = nx
        az = 0.0
      end
      length = Math.sqrt(ax * ax + ay * ay + az * az)
      return [0.0] * 6 if length.zero?

      ax /= length
      ay /= length
      az /= length
      bx = ny * az - nz * ay
      by = nz * ax - nx * az
      bz = nx * ay - ny * ax
      length = Math.sqrt(bx * bx + by * by + bz * bz)
      length.zero? ? [ax, ay, az, 0.0, 0.0, 0.0] : [ax, ay, az, bx / length, by / length, bz / length]
    end
  end

  # Faces and their edges held packed, one store per collection, as the host holds a large model's
  # geometry: corners, texture coordinates and materials in flat lists, each face and edge made
  # an object (StoredFace, StoredEdge) only once something asks for it, then always the same one.
  # Points with the same coordinates are one point, and faces that share two points share their
  # edge. What a face or edge object changes (material, visibility, erasure) it keeps itself.
  class FaceStore
    attr_reader :entities

    def initialize(entities)
      @entities = entities
      @coordinates = []     # x, y, z of each point (inches)
      @point_numbers = {}   # [x, y, z] => point number, while faces are added
      @corners = []         # the point numbers of each face's corners, face after face
      @starts = [0]         # where each face's corners start in @corners (one more than faces)
      @uvs = []             # u, v of corners that have their own
      @uv_starts = []       # per face: where its corners' u, v start in @uvs, or nil
      @fronts = []          # per face: front material or nil
      @backs = []           # per face: back material or nil
      @face_ids = []
      @edge_points = []     # two point numbers per edge
      @edge_numbers = {}    # lower point number << 32 | higher => edge number
      @edge_faces = []      # two face numbers per edge (nil where it has fewer)
      @more_faces = {}      # edge number => further face numbers, beyond two
      @corner_edges = []    # per corner: the edge from it to the next corner of its face
      @edge_ids = []
      @faces = {}           # face number => StoredFace, once asked for
      @edges = {}           # edge number => StoredEdge, once asked for
      @bounds = nil         # the corners of the box around every point, once asked for
    end

    def face_count = @face_ids.length
    def edge_count = @edge_ids.length

    # The layer new faces and edges are on: the model's first, as for every new drawing element.
    def layer = @entities.model&.layers&.at(0)

    # Adds faces: coordinates flat (x, y, z per point), polygons a list of point-number lists
    # (0-based, three or more each), uvs flat (u, v per point) or nil; front and back materials
    # for all. Answers the numbers of the new faces and of the new edges, as two ranges.
    def add(coordinates, polygons, uvs, front, back)
      @bounds = nil
      numbers = Array.new(coordinates.length / 3) { |i| point_number(coordinates, 3 * i) }
      first_face = face_count
      first_edge = edge_count
      ids = Entity.reserve_ids(polygons.length + polygons.sum(&:length))
      polygons.each do |polygon|
        face = @face_ids.length
        @face_ids << ids
        ids += 1
        if uvs
          @uv_starts << @uvs.length
          polygon.each { |p| @uvs.push(uvs[2 * p], uvs[2 * p + 1]) }
        else
          @uv_starts << nil
        end
        @fronts << front
        @backs << back
        polygon.each_with_index do |p, k|
          a = numbers[p]
          b = numbers[polygon[(k + 1) % polygon.length]]
          @corners << a
          @corner_edges << edge_between(a, b, face) { (ids += 1) - 1 }
        end
        @starts << @corners.length
      end
      [first_face...face_count, first_edge...edge_count]
    end

    # The face's corner coordinates, flat.
    def face_coordinates(face)
      start = @starts[face]
      count = @starts[face + 1] - start
      values = Array.new(3 * count)
      count.times do |k|
        p = 3 * @corners[start + k]
        values[3 * k] = @coordinates[p]
        values[3 * k + 1] = @coordinates[p + 1]
        values[3 * k + 2] = @coordinates[p + 2]
      end
      values
    end

    def face_uvs(face)
      start = @uv_starts[face] or return nil
      @uvs[start, 2 * (@starts[face + 1] - @starts[face])]
    end

    def edge_coordinates(edge)
      a = 3 * @edge_points[2 * edge]
      b = 3 * @edge_points[2 * edge + 1]
      [@coordinates[a, 3], @coordinates[b, 3]]
    end

    def face(number) = @faces[number] ||= StoredFace.new(self, number, @face_ids[number], @fronts[number], @backs[number])
    def edge(number) = @edges[number] ||= StoredEdge.new(self, number, @edge_ids[number])

    def face_edges(face) = (@starts[face]...@starts[face + 1]).map { |k| edge(@corner_edges[k]) }

    def edge_faces(edge)
      numbers = [@edge_faces[2 * edge], @edge_faces[2 * edge + 1]].compact + @more_faces.fetch(edge, [])
      numbers.map { |f| face(f) }
    end

    # The box around every point (those of erased faces too: what the host would show as the
    # collection's extent until it tidies up).
    def bounds
      @bounds ||= @coordinates.empty? ? [] : Geom::BoundingBox.new.add_coordinates(@coordinates).then { |b| b.min.to_a + b.max.to_a }
      box = Geom::BoundingBox.new
      box.add_coordinates(@bounds)
    end

    private

    def point_number(coordinates, offset)
      key = coordinates[offset, 3]
      @point_numbers[key] ||= begin
        @coordinates.concat(key)
        @coordinates.length / 3 - 1
      end
    end

    def edge_between(a, b, face)
      key = a < b ? (a << 32) | b : (b << 32) | a
      number = @edge_numbers[key]
      if number
        if @edge_faces[2 * number + 1].nil?
          @edge_faces[2 * number + 1] = face
        elsif @edge_faces[2 * number] != face && @edge_faces[2 * number + 1] != face
          (@more_faces[number] ||= []) << face
        end
        return number
      end
      number = @edge_ids.length
      @edge_numbers[key] = number
      @edge_ids << yield
      @edge_points.push(a, b)
      @edge_faces.push(face, nil)
      number
    end
  end

  # What a face and an edge of a FaceStore share: the state of every drawing element, set at
  # once (a large model makes millions of them), and their place in the store.
  module StoredElement
    attr_reader :store, :number

    private

    def take_place(store, number, id, material)
      @entityID = id
      @model = store.entities.model
      @parent = store.entities.parent
      @deleted = false
      @dictionaries = nil
      @visible = true
      @layer = store.layer
      @material = material
      @store = store
      @number = number
    end
  end

  # A face of a FaceStore: its corners and texture coordinates are the store's.
  class StoredFace < Face
    include StoredElement

    def initialize(store, number, id, front, back)
      take_place(store, number, id, front)
      @back_material = back
    end

    def vertices = @store.face_coordinates(@number).each_slice(3).map { |p| Geom::Point3d.new(*p) }
    def coordinates = @store.face_coordinates(@number)
    def own_uvs = @store.face_uvs(@number)
    def edges = @store.face_edges(@number)
    def attach_edges(_edges) = nil
  end

  # An edge of a FaceStore.
  class StoredEdge < Edge
    include StoredElement

    def initialize(store, number, id) = take_place(store, number, id, nil)

    def start = Geom::Point3d.new(*@store.edge_coordinates(@number)[0])
    def end = Geom::Point3d.new(*@store.edge_coordinates(@number)[1])
    def faces = @store.edge_faces(@number).reject(&:deleted?)
    def attach(_face) = nil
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
