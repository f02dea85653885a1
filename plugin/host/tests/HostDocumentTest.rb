# The stand-in host's documents and undo, through its scripting as a person's actions: a glTF
# model of one's own (.gltf and .glb, written here from code) opens as faces, materials, groups
# and components; a bad file is refused with a clear error and leaves the open model as it was;
# a saved document opens again with its scenes, settings and what the plug-in stored in it; and
# Edit > Undo takes an operation back with the edits the observers see, Redo brings it again.

require_relative 'document_test_support'
require_relative '../samples/SampleHouse'

FOLDER = Dir.mktmpdir('host-document-test-')
at_exit { FileUtils.rm_rf(FOLDER) }
model = Sketchup.active_model

# Records what the host tells observers, in order.
class Recorder
  attr_reader :calls

  def initialize = (@calls = [])
  def clear = @calls.clear

  %i[onOpenModel onTransactionUndo onTransactionRedo onTransactionCommit onTransactionAbort onElementAdded
     onElementRemoved onElementModified onMaterialChange onMaterialUndoRedo onMaterialAdd].each do |name|
    define_method(name) { |*args| @calls << [name, args.last] }
  end
end
recorder = Recorder.new
Sketchup.add_observer(recorder)

# --- a model of one's own: .gltf and .glb --------------------------------------------------------

fixture = GltfFixtures.two_tables
# As glTF's separate form has it: the buffer and the image in files beside the text, by relative
# (percent-encoded) names.
separate = File.join(FOLDER, 'separate', 'tables.gltf')
FileUtils.mkdir_p(File.join(FOLDER, 'separate', 'images'))
json = fixture.json(uri: false)
File.binwrite(File.join(FOLDER, 'separate', 'tables.bin'), fixture.instance_variable_get(:@bin))
json['buffers'][0]['uri'] = 'tables.bin'
File.binwrite(File.join(FOLDER, 'separate', 'images', 'wood grain.png'), GltfFixtures.png([150, 100, 50]))
json['images'] = [{ 'uri' => 'images/wood%20grain.png' }]
File.write(separate, JSON.generate(json))
[fixture.write_gltf(File.join(FOLDER, 'tables.gltf')), fixture.write_glb(File.join(FOLDER, 'tables.glb')), separate].each do |file|
  recorder.clear
  check(Sketchup.open_file(file), "#{file} opens")
  check(recorder.calls.map(&:first) == [:onOpenModel], "opening tells the application observers: #{recorder.calls.inspect}")
  check(model.shadow_info['DisplayShadows'] == true && !model.modified?,
        "#{file}: a model of one's own opens with the sun's shadows, as the sample house has them, unchanged")
  check(model.title == 'tables' && model.path == file, "the model is named after #{file}: #{model.title} #{model.path}")
  top = model.entities.grep(Sketchup::Group)
  check(top.map(&:name) == %w[Floor Tables], "#{file}: two groups at the top: #{top.map(&:name)}")
  floor, tables = top
  red = floor.definition.entities.grep(Sketchup::Face)
  check(red.length == 2 && red.all? { |f| f.material&.name == 'Red' }, "#{file}: the floor's two red faces")
  check(red[0].material.color.to_a == [255, 0, 0, 255], "#{file}: red stays red: #{red[0].material.color.inspect}")
  corner = red[0].vertices.map(&:to_a).max_by { |p| p[0] + p[1] }
  check(near?(corner, [INCH, INCH, 0]), "#{file}: glTF's -z is the host's y, in inches: #{corner.inspect}")
  instances = tables.definition.entities.grep(Sketchup::ComponentInstance)
  definition = instances.first&.definition
  check(instances.length == 2 && instances.all? { |i| i.definition.equal?(definition) } && !definition.group?,
        "#{file}: the twice-placed mesh is one component with two instances: #{instances.map(&:definition).inspect}")
  wood = definition.entities.grep(Sketchup::Face).first.material
  check(wood.name == 'Wood' && wood.texture && File.binread(wood.texture.filename).start_with?("\x89PNG".b),
        "#{file}: the component's faces have the textured material")
  # The image's file keeps the name it has in the file (the materials window shows it).
  texture_name = File.basename(wood.texture.filename)
  check(texture_name == (file == separate ? 'wood grain.png' : 'texture.png'), "#{file}: the texture's name: #{texture_name}")
  world = tables.transformation * instances[1].transformation
  far = definition.entities.grep(Sketchup::Face).flat_map(&:vertices).map { |p| world * p }.max_by { |p| p.x + p.y }
  check(near?(far, [3 * INCH, 3 * INCH, INCH]), "#{file}: nested transformations in inches, z up: #{far.inspect}")
  check(!model.undo_history.can_undo?, "#{file}: an opened document has nothing to undo")
  check(!model.document_of_host?, "#{file}: a model made elsewhere is not the host's own document")
  view = model.active_view
  box = model.bounds
  corners = [box.min.x, box.max.x].product([box.min.y, box.max.y], [box.min.z, box.max.z]).map do |c|
    view.screen_coords(Geom::Point3d.new(*c))
  end
  check(corners.all? { |p| p.x.between?(0, view.vpwidth) && p.y.between?(0, view.vpheight) },
        "#{file}: a model without a saved view is seen whole: #{corners.map(&:to_a).inspect}")
  ahead = view.camera.direction
  horizon = view.screen_coords(view.camera.eye + Geom::Vector3d.new(ahead.x, ahead.y, 0).normalize * 1e6)
  check(horizon.y.between?(view.vpheight * 0.05, view.vpheight * 0.35),
        "#{file}: the horizon lies in the view's upper part, the sky above it: #{horizon.to_a.inspect}")
end

# An image's name from the file becomes a plain file name in the host's texture folder, with the
# image's own extension: it never names a place elsewhere.
long = "#{'é' * 100}.png" # two bytes a letter: cut at a whole one
{ 'brick.png' => 'brick.png', 'Brick Wall.PNG' => 'Brick Wall.png', 'photo.jpeg' => 'photo.png',
  '../../escape.png' => 'escape.png', 'C:\\textures\\tile.png' => 'tile.png', "bell\a\n.png" => 'bell.png',
  'no extension' => 'no extension.png', '...' => 'texture.png', '' => 'texture.png', '.hidden.png' => 'hidden.png',
  long => "#{'é' * 60}.png" }.each do |name, expected|
  named = GltfFixtures.two_tables
  named.gltf['images'][0]['name'] = name
  Sketchup.open_file(named.write_gltf(File.join(FOLDER, 'named.gltf')))
  texture = model.materials['Wood'].texture.filename
  check(File.basename(texture) == expected && File.dirname(File.dirname(texture)) == Sketchup.texture_folder,
        "the image named #{name.inspect} is kept as #{texture.inspect}")
end

# --- bad files: a clear error, and the open model stays ------------------------------------------

def glb(json_text, bin = ''.b, version: 2, length: nil)
  text = json_text + ' ' * (-json_text.bytesize % 4)
  chunks = [text.bytesize, 0x4E4F534A].pack('L<2') + text
  chunks += [bin.bytesize, 0x004E4942].pack('L<2') + bin unless bin.empty?
  [0x46546C67, version, length || 12 + chunks.bytesize].pack('L<3') + chunks
end

def gltf_with(&edit)
  json = GltfFixtures.two_tables.json
  edit.call(json)
  JSON.generate(json)
end

# One triangle strip of 2,000,001 triangles, one more than the host holds.
many = GltfFixtures::Builder.new
many.gltf['meshes'] << { 'name' => 'Many', 'primitives' => [{
  'attributes' => { 'POSITION' => many.accessor([[0, 0, 0], [1, 0, 0], [0, 1, 0]], 'VEC3') },
  'indices' => many.accessor([[0], [1], [2]] * 666_667 + [[0]] * 2, 'SCALAR', 5123, 'S<'), 'mode' => 5
}] }
many.node({ 'mesh' => 0 })
File.binwrite(File.join(FOLDER, 'secret.bin'), 'x' * 64)
bad_files = {
  'not JSON' => ['text.gltf', 'hello', /not valid JSON/],
  'a JSON list' => ['list.gltf', '[1, 2]', /not a glTF document/],
  'glTF 1.0' => ['old.gltf', '{"asset": {"version": "1.0"}}', /glTF 1\.0/],
  'no asset' => ['plain.gltf', '{"nodes": []}', /no asset version/],
  'binary version 1' => ['v1.glb', glb('{"asset": {"version": "2.0"}}', version: 1), /version 1, not 2/],
  'cut short' => ['short.glb', glb('{"asset": {"version": "2.0"}}')[0, 30], /holds \d+ bytes but has 30/],
  'index beyond positions' => ['index.gltf', nil, /index beyond the positions/],
  'accessor beyond its view' => ['count.gltf', gltf_with { |j| j['accessors'][0]['count'] = 99 }, /beyond its buffer view/],
  'a node cycle' => ['cycle.gltf', gltf_with { |j| j['nodes'][0]['children'] = [3] }, /twice in its tree/],
  'a buffer outside its folder' => ['outside/out.gltf', gltf_with { |j| j['buffers'][0]['uri'] = '../secret.bin' }, /outside its folder/],
  'a buffer on the web' => ['web.gltf', gltf_with { |j| j['buffers'][0]['uri'] = 'https://example.org/b.bin' }, /does not fetch/],
  'a required extension' => ['webp.gltf', gltf_with { |j| j['extensionsRequired'] = ['EXT_texture_webp'] }, /EXT_texture_webp/],
  'a missing material' => ['material.gltf', gltf_with { |j| j['meshes'][0]['primitives'][0]['material'] = 7 }, /materials 7/],
  'an image that is no picture' => ['image.glb', nil, /neither PNG nor JPEG/],
  'a component in itself' => ['self.gltf', gltf_with do |j|
    j['nodes'][3]['extras'] = { 'definition' => 'x' }
    j['nodes'][0]['extras'] = { 'definition' => 'x' }
  end, /contains itself/],
  'too many triangles' => ['many.glb', many.glb_bytes, /more than 2000000 triangles, more than the host can hold/],
  'a missing file' => ['gone.glb', :none, /cannot be read/]
}
# One position (all zeros, without a buffer view) and a triangle whose last index is 9.
bad_files['index beyond positions'][1] = gltf_with do |j|
  j['bufferViews'] = [{ 'buffer' => 0, 'byteOffset' => 0, 'byteLength' => 6 }]
  j['buffers'][0]['uri'] = "data:application/octet-stream;base64,#{Base64.strict_encode64([0, 1, 9].pack('S<3'))}"
  j['buffers'][0]['byteLength'] = 6
  j['accessors'] = [{ 'componentType' => 5126, 'count' => 1, 'type' => 'VEC3' },
                    { 'bufferView' => 0, 'componentType' => 5123, 'count' => 3, 'type' => 'SCALAR' }]
  j['meshes'] = [{ 'primitives' => [{ 'attributes' => { 'POSITION' => 0 }, 'indices' => 1 }] }]
  j['nodes'] = [{ 'mesh' => 0 }]
  j['scenes'] = [{ 'nodes' => [0] }]
  j.delete('materials')
end
not_png = GltfFixtures::Builder.new
not_png.material('Odd', [1, 1, 1, 1], image: [1, 2, 3])
not_png.gltf['bufferViews'][0]['byteLength'] = 4 # the image's first bytes are no longer a PNG signature's
not_png.instance_variable_get(:@bin)[0, 4] = 'GIF8'
not_png.node({ 'mesh' => not_png.square('Square', material: 0) })
bad_files['an image that is no picture'][1] = not_png.glb_bytes

Sketchup.open_file(File.join(FOLDER, 'tables.glb'))
faces_before = model.definitions.sum { |d| d.entities.count }
bad_files.each do |what, (name, content, message)|
  path = File.join(FOLDER, name)
  FileUtils.mkdir_p(File.dirname(path))
  File.binwrite(path, content) unless content == :none
  begin
    Sketchup.open_file(path)
    check(false, "#{what}: #{name} opened")
  rescue Sketchup::ModelFileError => e
    check(e.message.start_with?(File.basename(name)) && e.message.match?(message), "#{what}: the error says #{e.message.inspect}")
  end
  check(model.title == 'tables' && model.definitions.sum { |d| d.entities.count } == faces_before,
        "#{what}: the open model stays as it was")
end

# --- saving: the document opens again with its views and settings ------------------------------

# A glTF file without nodes opens as an empty document, into which the house is built.
Sketchup.open_file(GltfFixtures::Builder.new.write_gltf(File.join(FOLDER, 'empty.gltf')))
check(model.entities.count.zero? && model.materials.count.zero? && model.definitions.count.zero?, 'an empty document')
house = SampleHouse.build(model, FOLDER)
model.active_view.camera = Sketchup::Camera.new([100, -700, 300], [200, 150, 100], [0, 0, 1])
garden = model.pages.add('Garden')
garden.shadow_info['ShadowTime_time_t'] = 1_504_267_200
model.pages.selected_page = garden
# What the plug-in keeps for a view and a preset, in its two dictionaries of the model.
model.set_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN',
                    '{"Name": "Garden", "VistrelView": {"ViewReference": {"Name": "Garden"}}}')
model.set_attribute('Vistrel.EmbeddedSettings', 'P1', '{"Name": "Dusk", "Settings": {"Exposure": 1.5}}')
house.brick.set_attribute('Vistrel.Material', 'Xml', '<Material Roughness="0.7"/>')
model.rendering_options['BackgroundColor'] = Sketchup::Color.new(10, 20, 30)
model.layers.add('Furniture').visible = false
house.back_door.layer = model.layers['Furniture']

def picture_of(model)
  faces = ->(entities) { entities.grep(Sketchup::Face).map { |f| [f.vertices.map { |p| p.to_a.map { |c| c.round(2) } }, f.material&.name] } }
  { definitions: model.definitions.map { |d| [d.name, d.group?, d.instances.length, faces.call(d.entities)] },
    top: faces.call(model.entities),
    instances: model.entities.grep(Sketchup::ComponentInstance).map do |i|
      [i.definition.name, i.transformation.to_a.map { |c| c.round(6) }, i.layer.name, i.attribute_dictionaries.map(&:to_a)]
    end,
    materials: model.materials.map do |m|
      [m.name, m.color.to_a, m.alpha.round(4), m.materialType,
       m.texture && [m.texture.width, m.texture.height, File.basename(m.texture.filename)],
       m.attribute_dictionaries.map(&:to_a)]
    end,
    pages: model.pages.map { |p| [p.name, p.camera.eye.to_a, p.camera.target.to_a, p.shadow_info['ShadowTime_time_t']] },
    selected: model.pages.selected_page&.name,
    dictionaries: model.attribute_dictionaries.map { |d| [d.name, d.to_a] },
    camera: model.active_view.camera.eye.to_a,
    shadow: model.shadow_info.keys.map { |k| model.shadow_info[k].to_s },
    background: model.rendering_options['BackgroundColor'].to_a,
    layers: model.layers.map { |l| [l.name, l.visible?] } }
end

saved = picture_of(model)
%w[house.gltf house.glb].each do |name|
  path = File.join(FOLDER, name)
  check(model.save(path), "#{name} is saved")
  check(model.title == 'house' && model.path == path, "saving names the model after #{name}")
  model.start_operation('Another view')
  model.pages.add('Later')
  model.commit_operation
  Sketchup.open_file(path)
  opened = picture_of(model)
  saved.each_key { |k| check(saved[k] == opened[k], "#{name} keeps its #{k}:\n#{saved[k].inspect}\n#{opened[k].inspect}") }
  check(JSON.parse(model.get_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN'))['Name'] == 'Garden',
        "#{name}: the plug-in's view record is back")
  check(model.document_of_host? && !model.modified?, "#{name}: the host's own document, as saved")
end

# A document the host saved keeps its own choice of the sun's shadows.
model.shadow_info['DisplayShadows'] = false
model.save(File.join(FOLDER, 'no-shadows.gltf'))
Sketchup.open_file(File.join(FOLDER, 'no-shadows.gltf'))
check(model.shadow_info['DisplayShadows'] == false, 'a saved document keeps its shadows off')
Sketchup.open_file(File.join(FOLDER, 'house.glb'))

# Where a person opens a model made elsewhere, it stands on the host's lawn, a little below its
# lowest point and reaching far beyond it. The lawn is the host's: the document is unchanged, a
# save leaves the lawn and its material out (the file holds what the model's file held) and the
# saved document opens on the lawn again; a document the host made itself (the house, on a
# ground of its own) opens without one; and scripts find only what the file holds.
box = GltfFixtures.box_in_low_sun
original = box.json(uri: false)
[[true, File.join(FOLDER, 'box.glb')], [false, File.join(FOLDER, 'box-scripted.glb')]].each do |person, path|
  Sketchup.ground_own_models = person
  Sketchup.open_file(box.write_glb(path))
  ground = model.host_ground
  if person
    face = ground&.definition&.entities&.grep(Sketchup::Face)&.first
    corners = face&.vertices&.map(&:to_a) || []
    level = corners.map { |c| c[2] }.uniq
    check(level.length == 1 && level[0] < 0 && level[0] > -0.05 * INCH, "the lawn lies just below the box: #{corners.inspect}")
    check(near?(corners.map { |c| c[0] }.minmax + corners.map { |c| c[1] }.minmax, [-24.5 * INCH, 25.5 * INCH] * 2) &&
            face.normal.z.positive?,
          "and reaches 25 m beyond its middle, facing up: #{corners.inspect}")
    check(face.material&.color&.to_a == [96, 140, 70, 255] && !model.modified?, 'a lawn of its own, the document unchanged')
    check(model.materials.map(&:name) == %w[Red Lawn], "the model's material and the lawn's: #{model.materials.map(&:name)}")
  else
    check(ground.nil? && model.entities.grep(Sketchup::Group).map(&:name) == ['Box'], 'scripts find the box alone')
  end
  saved_box = File.join(FOLDER, "#{File.basename(path, '.*')}-saved.gltf")
  model.save(saved_box)
  written = JSON.parse(File.read(saved_box))
  nodes = written['nodes'].map { |n| n['name'] }
  check(written['materials'].map { |m| m['name'] } == ['Red'] && written['meshes'].length == original['meshes'].length &&
        !nodes.include?('Ground'), "the saved file holds the box's mesh and material alone: #{nodes}")
  check(written.dig('extras', 'vistrel', 'hostGround') == (person || nil), "it notes the lawn: #{written['extras']}")
  Sketchup.open_file(saved_box)
  check(model.host_ground.nil? != person, "#{saved_box} opens on the lawn again: #{model.host_ground.inspect}")
  check(model.materials.map(&:name) == (person ? %w[Red Lawn] : %w[Red]), "once: #{model.materials.map(&:name)}")
end
Sketchup.ground_own_models = true
Sketchup.open_file(File.join(FOLDER, 'house.glb'))
check(model.host_ground.nil?, "the host's own house opens on its own ground alone")
Sketchup.ground_own_models = false

# A file of another type, or a folder that cannot be written, is refused; the last save stays.
kept = File.binread(File.join(FOLDER, 'house.glb'))
[[File.join(FOLDER, 'house.skp'), /saves documents as .gltf or .glb/],
 [File.join(FOLDER, 'no folder', 'house.glb'), /cannot be saved/]].each do |path, message|
  model.save(path)
  check(false, "saving #{path} succeeded")
rescue Sketchup::ModelFileError => e
  check(e.message.match?(message), "saving #{path}: #{e.message}")
end
check(File.binread(File.join(FOLDER, 'house.glb')) == kept && model.path.end_with?('house.glb'), 'a refused save changes nothing')

# --- undo and redo: the observers see the edits ------------------------------------------------

# Which of the plug-in's records stored as it starts, while the person has done nothing, make the
# document a changed one (closing it then asks to save): records it adds that the document did not
# hold leave it as found; a record changed or deleted is a change. None is a step to undo.
[['adds its first settings and their choice', ->(m) { m.set_attribute('Vistrel.EmbeddedSettings', 'FIRST', '{}') }, false],
 ['changes a view it holds', ->(m) { m.set_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN', '{}') }, true],
 ['deletes a view it holds', ->(m) { m.attribute_dictionary('Vistrel.EmbeddedVistrelViews').delete_key('V-GARDEN') }, true],
 ['adds settings and changes a view in one operation', lambda { |m|
   m.set_attribute('Vistrel.EmbeddedSettings', 'FIRST', '{}')
   m.set_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN', '{}')
 }, true]].each do |what, store, changed|
  check(Sketchup.open_file(File.join(FOLDER, 'house.glb')), 'the saved document opens again')
  model.start_operation('Store the settings')
  store.call(model)
  model.commit_operation
  model.set_attribute('Vistrel.EmbeddedSettings', 'ACTIVE', 'FIRST') if what.start_with?('adds its')
  check(model.modified? == changed && !model.undo_history.can_undo?,
        "a plug-in that #{what} at the start leaves the document #{changed ? 'changed' : 'as found'}, no step to undo")
end

# What a renderer's plug-in stores of the document as it starts (its settings, its views) while
# the person has done nothing is no step to undo, though the document has changed; a store after
# the person's first edit is a step of its own, taken back before that edit.
check(Sketchup.open_file(File.join(FOLDER, 'house.glb')), 'the saved document opens again')
pages = model.pages.map(&:name)
model.start_operation('Store the settings')
model.set_attribute('Vistrel.EmbeddedSettings', 'PRESET', '{"Name": "Custom Preset"}')
model.commit_operation
model.attribute_dictionary('Vistrel.EmbeddedVistrelViews', true).delete_key('V-GARDEN')
check(!model.undo_history.can_undo? && model.modified?, "the plug-in's records at the start are no step to undo")
model.undo
check(model.get_attribute('Vistrel.EmbeddedSettings', 'PRESET') && model.pages.map(&:name) == pages,
      'an Undo with nothing done takes nothing back')
garden = model.pages['Garden']
model.start_operation('Rename')
garden.name = 'Front Garden'
model.commit_operation
model.set_attribute('Vistrel.EmbeddedSettings', 'PRESET', '{"Name": "Evening"}')
model.undo
check(model.get_attribute('Vistrel.EmbeddedSettings', 'PRESET') == '{"Name": "Custom Preset"}' && garden.name == 'Front Garden',
      'after an edit, the store after it is the first step back')
model.undo
check(garden.name == 'Garden' && !model.undo_history.can_undo?, 'and then the edit, down to the document as found')

model.entities.add_observer(recorder)
model.materials.add_observer(recorder)
model.add_observer(recorder)
door = model.entities.grep(Sketchup::ComponentInstance).find { |i| i.definition.name == 'Door' }
brick = model.materials['Brick']
before = [door.transformation.to_a, brick.color.to_a]
model.start_operation('Edit the house')
door.transform!(Geom::Transformation.new([120, 0, 0]))
brick.color = Sketchup::Color.new(70, 90, 140)
model.commit_operation
after = [door.transformation.to_a, brick.color.to_a]
recorder.clear
model.undo
check([door.transformation.to_a, brick.color.to_a] == before, 'undo puts the door and the brick back')
check(recorder.calls == [[:onMaterialUndoRedo, brick], [:onElementModified, door], [:onTransactionUndo, model]],
      "undo is seen as the edits, newest first, then the undo: #{recorder.calls.inspect}")
recorder.clear
model.redo
check([door.transformation.to_a, brick.color.to_a] == after, 'redo does the edit again')
check(recorder.calls.map(&:first) == %i[onElementModified onMaterialUndoRedo onTransactionRedo], "redo: #{recorder.calls.inspect}")

model.start_operation('Erase the door')
door.erase!
model.commit_operation
check(door.deleted?, 'the door is erased')
recorder.clear
model.undo
check(!door.deleted? && model.entities.to_a.include?(door), 'undo brings the same door back')
check(recorder.calls.first == [:onElementAdded, door], "its return is an added element: #{recorder.calls.inspect}")

model.start_operation('Aborted')
door.transformation = Geom::Transformation.new([0, 0, 500])
model.abort_operation
check(door.transformation.to_a == after[0], 'an aborted operation takes its change back')
model.undo
check(door.transformation.to_a == before[0], 'and leaves the step before it to undo')
model.start_operation('New')
door.transformation = Geom::Transformation.new([0, 0, 5])
model.commit_operation
model.redo
check(door.transformation.origin.z == 5, 'a new operation ends what could be redone')

# A view added outside an operation is its own step, and so is the record the plug-in stores.
pages = model.pages.length
model.pages.add('Undone')
model.set_attribute('Vistrel.EmbeddedVistrelViews', 'V-UNDONE', '{}')
model.undo
check(model.get_attribute('Vistrel.EmbeddedVistrelViews', 'V-UNDONE').nil? && model.pages.length == pages + 1,
      'the first undo takes the stored record back')
model.undo
check(model.pages.length == pages && model.pages['Undone'].nil?, 'the second the scene')
puts 'PASSED'
