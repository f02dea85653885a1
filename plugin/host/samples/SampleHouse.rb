# The sample model of the main job, built in the stand-in host: a small house with walls, a floor
# and a pitched roof, glass windows in the walls (the room behind them shows through), a door
# component used twice, two textured materials (brick
# and wood, their textures written as small images), a ground plane, a point light and a saved
# scene, in Vienna on a June afternoon (17:00, the sun in the west, so that the camera sees the
# house's shadow beside it). Lengths are in inches, as in the host.
#
#   require_relative 'SampleHouse'
#   house = SampleHouse.build(Sketchup.active_model, texture_folder)
#   SampleHouse.edit(house)   # moves the front door and recolours the brick

module SampleHouse
  WIDTH = 400.0   # along x
  DEPTH = 300.0   # along y
  HEIGHT = 250.0  # walls
  RIDGE = 380.0   # roof ridge
  OVERHANG = 20.0 # the roof beyond the walls
  EAVES = HEIGHT - OVERHANG * (RIDGE - HEIGHT) / (WIDTH / 2) # the roof's edge along the side walls
  # The walls, each from its first corner along its direction for its length, facing out, and
  # its windows: openings from SILL to HEAD, each [from, to] along the wall from its first corner.
  # The front wall's window keeps clear of the door's places (x 150-240, and 270-360 after the
  # edit); the back wall has the back door and no window.
  SILL = 80.0
  HEAD = 170.0
  WALLS = [[[0, 0], [1, 0], WIDTH, [[30, 120]]],                      # front (y = 0)
           [[WIDTH, 0], [0, 1], DEPTH, [[80, 150], [200, 270]]],      # east
           [[WIDTH, DEPTH], [-1, 0], WIDTH, []],                      # back
           [[0, DEPTH], [0, -1], DEPTH, [[50, 130], [170, 250]]]].freeze # west (y 250-170 and 130-50)
  Built = Struct.new(:model, :brick, :wood, :front_door, :back_door)

  module_function

  # An RGB PNG of width x height pixels whose colours the block gives for each pixel.
  def png(width, height)
    require 'zlib'
    chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
    rows = (0...height).map { |y| [0].pack('C') + (0...width).map { |x| yield(x, y).pack('C3') }.join }
    "\x89PNG\r\n\x1A\n".b + chunk.call('IHDR', [width, height, 8, 2, 0, 0, 0].pack('NNC5')) +
      chunk.call('IDAT', Zlib::Deflate.deflate(rows.join)) + chunk.call('IEND', '')
  end

  # Bricks of 16 x 8 pixels in running bond with light mortar joints.
  def brick_texture(path)
    File.binwrite(path, png(64, 32) do |x, y|
      row = y / 8
      joint = (y % 8).zero? || ((x + (row.odd? ? 8 : 0)) % 16).zero?
      joint ? [210, 205, 195] : [178 - 6 * (row % 3), 84 + 4 * ((x / 16) % 2), 58]
    end)
    path
  end

  # Wood grain: stripes along x.
  def wood_texture(path)
    File.binwrite(path, png(32, 32) { |_x, y| (y % 6) < 2 ? [115, 80, 46] : [140, 100, 60] })
    path
  end

  def material(model, name, color, texture_path, size)
    material = model.materials.add(name)
    material.color = Sketchup::Color.new(*color)
    material.texture = [texture_path, size, size]
    material
  end

  # A quad in a textured material, with texture coordinates in tiles of its texture.
  def quad(entities, points, material)
    a, b, _c, d = points.map { |p| Geom::Point3d.new(*p) }
    u = a.distance(b) / material.texture.width
    v = a.distance(d) / material.texture.height
    face = entities.add_face(*points, uvs: [[0, 0], [u, 0], [u, v], [0, v]])
    face.material = material
    face
  end

  # A wall around its openings: a grid of quads whose columns break at the openings' sides and
  # whose rows at the sill and the head, so that neighbouring quads share whole edges; the brick's
  # texture runs on across them. Gives each opening's corners, for its pane.
  def wall(entities, (corner, direction, length, openings), brick)
    at = ->(s, z) { [corner[0] + direction[0] * s, corner[1] + direction[1] * s, z] }
    columns = [0.0, *openings.flatten, length].each_cons(2)
    rows = openings.empty? ? [[0.0, HEIGHT]] : [[0.0, SILL], [SILL, HEAD], [HEAD, HEIGHT]]
    panes = []
    columns.each_with_index do |(from, to), column|
      rows.each_with_index do |(low, high), row|
        corners = [[from, low], [to, low], [to, high], [from, high]]
        points = corners.map { |s, z| at.call(s, z) }
        if column.odd? && row == 1
          panes << points
        else
          uvs = corners.map { |s, z| [s / brick.texture.width, z / brick.texture.height] }
          entities.add_face(*points, uvs: uvs).material = brick
        end
      end
    end
    panes
  end

  def build(model, texture_folder)
    # The model as the host would name it had it been opened from a file (it is made by this
    # script and never saved).
    model.title = 'SampleHouse'
    model.path = File.join(__dir__, 'SampleHouse.skp')
    brick = material(model, 'Brick', [178, 84, 58], brick_texture(File.join(texture_folder, 'brick.png')), 80.0)
    wood = material(model, 'Wood', [133, 94, 56], wood_texture(File.join(texture_folder, 'wood.png')), 60.0)
    roof_tiles = model.materials.add('Roof')
    roof_tiles.color = Sketchup::Color.new(90, 90, 96)
    glass = model.materials.add('Glass')
    glass.color = Sketchup::Color.new(170, 200, 220)
    glass.alpha = 0.3
    grass = model.materials.add('Ground')
    grass.color = Sketchup::Color.new(96, 140, 70)

    entities = model.entities
    ground = entities.add_face([-1000, -1000, 0], [1400, -1000, 0], [1400, 1300, 0], [-1000, 1300, 0])
    ground.material = grass

    house = entities.add_group
    walls = house.entities
    quad(walls, [[0, 0, 1], [WIDTH, 0, 1], [WIDTH, DEPTH, 1], [0, DEPTH, 1]], wood)
    openings = WALLS.flat_map { |each| wall(walls, each, brick) }
    # Gables and the two roof planes, which rest on the walls' tops and the gables' edges and
    # reach OVERHANG beyond the walls all round.
    walls.add_face([0, 0, HEIGHT], [WIDTH, 0, HEIGHT], [WIDTH / 2, 0, RIDGE]).material = brick
    walls.add_face([WIDTH, DEPTH, HEIGHT], [0, DEPTH, HEIGHT], [WIDTH / 2, DEPTH, RIDGE]).material = brick
    # The roof's sheet shows its tiles' colour below too, where the overhang is seen from the
    # garden: a face's back without a material of its own is the host's default white, which the
    # sunlit lawn under it lights green.
    [[[-OVERHANG, -OVERHANG, EAVES], [WIDTH / 2, -OVERHANG, RIDGE], [WIDTH / 2, DEPTH + OVERHANG, RIDGE],
      [-OVERHANG, DEPTH + OVERHANG, EAVES]],
     [[WIDTH / 2, -OVERHANG, RIDGE], [WIDTH + OVERHANG, -OVERHANG, EAVES],
      [WIDTH + OVERHANG, DEPTH + OVERHANG, EAVES], [WIDTH / 2, DEPTH + OVERHANG, RIDGE]]].each do |points|
      roof = walls.add_face(*points)
      roof.material = roof_tiles
      roof.back_material = roof_tiles
    end
    # Windows: glass panes filling the walls' openings, glass on both sides.
    openings.each do |points|
      pane = walls.add_face(*points)
      pane.material = glass
      pane.back_material = glass
    end

    door = model.definitions.add('Door')
    quad(door.entities, [[0, 0, 0], [90, 0, 0], [90, 0, 210], [0, 0, 210]], wood)
    front_door = entities.add_instance(door, Geom::Transformation.new([150, -0.5, 0]))
    back_door = entities.add_instance(door, Geom::Transformation.new([150, DEPTH + 0.5, 0]))

    bulb = model.definitions.add('Point Light')
    light = entities.add_instance(bulb, Geom::Transformation.new([WIDTH / 2, DEPTH / 2, HEIGHT - 30]))
    light.set_attribute('Vistrel.Light', 'Type', 'Point')
    light.set_attribute('Vistrel.Light', 'Intensity', '800')

    shadow = model.shadow_info
    shadow['City'] = 'Vienna'
    shadow['Country'] = 'Austria'
    shadow['Latitude'] = 48.2
    shadow['Longitude'] = 16.37
    shadow['TZOffset'] = 2.0
    shadow['ShadowTime_time_t'] = 1_592_672_400 # 20 June 2020, 17:00 local
    shadow['DisplayShadows'] = true

    model.active_view.camera = Sketchup::Camera.new([-500, -900, 420], [WIDTH / 2, DEPTH / 2, 120], [0, 0, 1])
    model.pages.add('Front')
    # As a model opened from its file, the house has nothing to undo.
    model.undo_history.clear
    Built.new(model, brick, wood, front_door, back_door)
  end

  # The edit of the main job: the front door slides along the wall and the brick turns grey-blue.
  def edit(house)
    model = house.model
    model.start_operation('Edit the sample house', true)
    house.front_door.transform!(Geom::Transformation.new([120, 0, 0]))
    house.brick.color = Sketchup::Color.new(70, 90, 140)
    model.commit_operation
  end
end
