# Geometry of the stand-in host: points, vectors, transformations (16 numbers, column 0 first,
# translation at 12..14), bounding boxes and polygon meshes (1-based point indices, a negative
# index marks a hidden edge).

module Geom
  # Three coordinates, from three numbers or from anything with to_a.
  module Coordinates
    attr_accessor :x, :y, :z

    def initialize(x = 0.0, y = 0.0, z = 0.0)
      if x.is_a?(Float) && y.is_a?(Float) && z.is_a?(Float)
        @x = x
        @y = y
        @z = z
        return
      end

      x, y, z = x.to_a if x.respond_to?(:to_a) && !x.is_a?(Numeric)
      @x = x.to_f
      @y = (y || 0).to_f
      @z = (z || 0).to_f
    end

    def to_a = [@x, @y, @z]
  end

  class Point3d

    include Coordinates

    def to_a = [@x, @y, @z]
    def clone = Point3d.new(@x, @y, @z)
    def ==(other) = other.respond_to?(:to_a) && to_a == other.to_a
    alias eql? ==
    def hash = to_a.hash
    def +(vector) = Point3d.new(@x + vector.x, @y + vector.y, @z + vector.z)

    def -(other)
      other.is_a?(Point3d) ? Vector3d.new(@x - other.x, @y - other.y, @z - other.z) : Point3d.new(@x - other.x, @y - other.y, @z - other.z)
    end

    def distance(other) = (self - Point3d.new(other)).length
    def transform(transformation) = transformation * self
    def inspect = "Point3d(#{@x}, #{@y}, #{@z})"
    alias to_s inspect
  end

  class Vector3d

    include Coordinates

    def to_a = [@x, @y, @z]
    def ==(other) = other.respond_to?(:to_a) && to_a == other.to_a
    def length = Math.sqrt(@x * @x + @y * @y + @z * @z)
    def valid? = length > 0
    def +(other) = Vector3d.new(@x + other.x, @y + other.y, @z + other.z)
    def -(other) = Vector3d.new(@x - other.x, @y - other.y, @z - other.z)
    def reverse = Vector3d.new(-@x, -@y, -@z)
    def %(other) = @x * other.x + @y * other.y + @z * other.z
    alias dot %

    def *(other)
      return Vector3d.new(@x * other, @y * other, @z * other) if other.is_a?(Numeric)

      Vector3d.new(@y * other.z - @z * other.y, @z * other.x - @x * other.z, @x * other.y - @y * other.x)
    end
    alias cross *

    def normalize
      l = length
      l.zero? ? Vector3d.new(0, 0, 0) : Vector3d.new(@x / l, @y / l, @z / l)
    end

    # Two axes across the vector and the vector itself, as the host makes them (the arbitrary axis
    # rule): the first axis is horizontal unless the vector stands almost straight up or down.
    def axes
      z = normalize
      up = z.x.abs < 1.0 / 64 && z.y.abs < 1.0 / 64 ? Vector3d.new(0, 1, 0) : Vector3d.new(0, 0, 1)
      x = (up * z).normalize
      [x, (z * x).normalize, z]
    end

    def transform(transformation) = transformation * self
    def inspect = "Vector3d(#{@x}, #{@y}, #{@z})"
    alias to_s inspect
  end

  class Transformation
    def initialize(arg = nil)
      @m = if arg.nil?
             [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0].map(&:to_f)
           elsif arg.is_a?(Array) && arg.length == 16
             arg.map(&:to_f)
           elsif arg.is_a?(Transformation)
             arg.to_a
           elsif arg.is_a?(Point3d) || arg.is_a?(Vector3d) || arg.is_a?(Array)
             x, y, z = arg.to_a
             [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, x, y, z, 1.0].map(&:to_f)
           else
             raise ArgumentError, "Cannot make a transformation of #{arg.inspect}"
           end
    end

    def self.translation(vector) = new(Point3d.new(vector.to_a))

    def self.scaling(*factors)
      sx, sy, sz = factors.length == 1 ? [factors[0]] * 3 : factors
      new([sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1].map(&:to_f))
    end

    # Rotation about an axis through a point, by an angle in radians.
    def self.rotation(point, axis, angle)
      u = Vector3d.new(axis.to_a).normalize
      c = Math.cos(angle)
      s = Math.sin(angle)
      t = 1 - c
      r = [[t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y],
           [t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x],
           [t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c]]
      px, py, pz = point.to_a
      tx = px - (r[0][0] * px + r[0][1] * py + r[0][2] * pz)
      ty = py - (r[1][0] * px + r[1][1] * py + r[1][2] * pz)
      tz = pz - (r[2][0] * px + r[2][1] * py + r[2][2] * pz)
      new([r[0][0], r[1][0], r[2][0], 0, r[0][1], r[1][1], r[2][1], 0, r[0][2], r[1][2], r[2][2], 0, tx, ty, tz, 1].map(&:to_f))
    end

    def to_a = @m.dup
    def origin = Point3d.new(@m[12], @m[13], @m[14])
    def identity? = @m == Transformation.new.to_a
    def at(row, column) = @m[column * 4 + row]

    def *(other)
      case other
      when Transformation
        o = other.to_a
        Transformation.new((0...16).map { |i| c = i / 4; r = i % 4; (0...4).sum { |k| at(r, k) * o[c * 4 + k] } })
      when Point3d
        x, y, z = other.to_a
        w = at(3, 0) * x + at(3, 1) * y + at(3, 2) * z + at(3, 3)
        Point3d.new(*(0..2).map { |r| (at(r, 0) * x + at(r, 1) * y + at(r, 2) * z + at(r, 3)) / w })
      when Vector3d
        x, y, z = other.to_a
        Vector3d.new(*(0..2).map { |r| at(r, 0) * x + at(r, 1) * y + at(r, 2) * z })
      else
        raise ArgumentError, "Cannot transform #{other.inspect}"
      end
    end

    def inspect = "Transformation(#{@m.inspect})"
  end

  class BoundingBox
    def initialize
      @min = nil
      @max = nil
    end

    def add(*points)
      points.flatten.each do |p|
        if p.is_a?(BoundingBox)
          add(p.min, p.max) unless p.empty?
          next
        end
        add_coordinates(p.to_a)
      end
      self
    end

    # Adds the points of a flat list of coordinates (x, y, z of each in turn).
    def add_coordinates(values)
      return self if values.empty?

      lo = @min ? @min.to_a : values[0, 3]
      hi = @max ? @max.to_a : values[0, 3]
      (values.length / 3).times do |i|
        3.times do |k|
          v = values[3 * i + k]
          lo[k] = v if v < lo[k]
          hi[k] = v if v > hi[k]
        end
      end
      @min = Point3d.new(*lo)
      @max = Point3d.new(*hi)
      self
    end

    def empty? = @min.nil?
    def valid? = !empty?
    def min = @min || Point3d.new(0, 0, 0)
    def max = @max || Point3d.new(0, 0, 0)
    def center = Point3d.new(*min.to_a.zip(max.to_a).map { |a, b| (a + b) / 2.0 })
    def width = max.x - min.x
    def height = max.y - min.y
    def depth = max.z - min.z
    def contains?(point) = !empty? && point.to_a.each_with_index.all? { |v, i| v >= min.to_a[i] && v <= max.to_a[i] }
  end

  # A mesh's points, normals and both sides' texture coordinates, one of each per point. A face's
  # mesh keeps them as flat lists until something asks for them as objects; the flat readers
  # (point_values, normal_values, uv_values, polygon_values) answer a whole mesh at once, as the
  # host's C interface reads a mesh into arrays.
  class PolygonMesh
    def initialize(_point_count = 0, _polygon_count = 0)
      @points = []
      @polygons = []
      @normals = []
      @uvs = { true => [], false => [] }
      @flat = nil
    end

    # A face's mesh at once: coordinates flat (x, y, z per point), one normal for all points, u, v,
    # 1 per point for each side, polygons of 1-based point indices.
    def self.of_face(coordinates, normal, front, back, polygons)
      mesh = allocate
      mesh.send(:hold, [coordinates, normal, front, back], polygons)
      mesh
    end

    def points = expanded(:@points)
    def polygons = @polygons

    # The index (1-based) of the point, an existing one when equal.
    def add_point(point)
      expand
      point = Point3d.new(point.to_a)
      index = @points.index(point)
      return index + 1 if index

      @points << point
      @normals << Vector3d.new(0, 0, 1)
      @uvs[true] << Point3d.new(0, 0, 1)
      @uvs[false] << Point3d.new(0, 0, 1)
      @points.length
    end

    def add_polygon(*indices)
      indices = indices.flatten.map { |i| i.is_a?(Integer) ? i : add_point(i) }
      raise ArgumentError, 'A polygon needs three points' if indices.length < 3
      raise IndexError, 'No such point' if indices.any? { |i| i.abs < 1 || i.abs > count_points }

      @polygons = @polygons.dup if @polygons.frozen?
      @polygons << indices
      @polygons.length
    end

    def count_points = @flat ? @flat[0].length / 3 : @points.length
    def count_polygons = @polygons.length
    def point_at(i) = expanded(:@points)[i - 1]
    def polygon_at(i) = @polygons[i - 1]
    def normal_at(i) = expanded(:@normals)[i - 1]
    def set_normal(i, vector) = (expanded(:@normals)[i - 1] = Vector3d.new(vector.to_a))
    def uvs(front) = expanded(:@uvs)[front ? true : false]
    def uv_at(i, front) = uvs(front)[i - 1]
    def set_uv(i, uv, front) = (uvs(front)[i - 1] = Point3d.new(uv.to_a.length == 2 ? uv.to_a + [1.0] : uv.to_a))

    # x, y, z of every point in turn.
    def point_values = @flat ? @flat[0] : @points.flat_map(&:to_a)

    def normal_values
      return @normals.flat_map(&:to_a) unless @flat

      @flat[1] * count_points
    end

    # u, v and the third texture coordinate (1, or the divisor of u and v) of every point.
    def uv_values(front)
      return uvs(front).flat_map(&:to_a) unless @flat

      @flat[front ? 2 : 3]
    end

    # The polygons' 1-based point indices, one polygon after another (negative: a hidden edge).
    def polygon_values = @polygons.flatten

    private

    def hold(flat, polygons)
      @flat = flat
      @polygons = polygons
    end

    # The list held in the named variable, once the flat lists are objects.
    def expanded(name)
      expand
      instance_variable_get(name)
    end

    # The flat lists as objects, once something asks for them so.
    def expand
      return unless @flat

      coordinates, normal, front, back = @flat
      @flat = nil
      count = coordinates.length / 3
      @points = Array.new(count) { |i| Point3d.new(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]) }
      @normals = Array.new(count) { Vector3d.new(*normal) }
      @uvs = { true => Array.new(count) { |i| Point3d.new(*front[3 * i, 3]) },
               false => Array.new(count) { |i| Point3d.new(*back[3 * i, 3]) } }
    end
  end
end
