# What the host makes of glTF's features, file by file as outside programs write them (written
# here from code): punctual lights as the plug-in's lights and the sun, materials' factors and
# extensions as the plug-in's material records, a texture's transform and tint, a missing image
# and extensions the host does not read; and what saving such a model writes: every factor, the
# lights, shared corners, a .gltf's buffer and images beside it, a .glb as one file.

require_relative 'document_test_support'

FOLDER = Dir.mktmpdir('host-gltf-features-test-')
at_exit { FileUtils.rm_rf(FOLDER) }
model = Sketchup.active_model
record = ->(material) { Sketchup::GltfMaterials.record_fields(material.get_attribute('Vistrel.Material', 'MaterialData')) }
light_data = ->(instance) { instance.definition.get_attribute('Vistrel.Light', 'LightData').to_s }
number = ->(text, name) { text[%r{<#{name}>([^<]*)</#{name}>}, 1].to_f }

# Where the host's extension is built, files load through the glTF library.
built = ENV['VISTREL_PLUGIN_BINARY_DIR'] && File.file?(File.join(ENV['VISTREL_PLUGIN_BINARY_DIR'], 'vistrel_host_gltf.so'))
check(!built || Sketchup::GltfReader.library, 'the host loads files through its glTF library')
if built
  # The extension's Ruby objects survive the collector running at every step and compaction.
  tiny = GltfFixtures.two_tables.write_glb(File.join(FOLDER, 'tiny.glb'))
  GC.stress = true
  loaded = Sketchup::GltfLibrary.load(tiny, 1 << 20, 1 << 20, 1 << 20)
  GC.stress = false
  GC.verify_compaction_references(toward: :empty, double_heap: true)
  check(loaded['buffers'].length == 1 && loaded['images'].length == 1, "the library loads under GC stress: #{loaded.keys}")
end

# --- opening: lights, the sun, materials, textures ---------------------------------------------

room = File.join(FOLDER, 'room.glb')
GltfFixtures.lit_room.write_glb(room)
check(Sketchup.open_file(room), 'a file that requires KHR_lights_punctual opens')
check(model.document_warnings.empty?, "nothing is left out: #{model.document_warnings.inspect}")

lights = model.entities.grep(Sketchup::ComponentInstance).select { |i| !light_data.call(i).empty? }
check(lights.map(&:name).sort == ['Ceiling light', 'Reading spot'], "the punctual lights are light components: #{lights.map(&:name)}")
point, spot = lights.sort_by(&:name)
check(light_data.call(point).include?('xsi:type="SketchupPointLight"') &&
      near?([number.call(light_data.call(point), 'Luminosity')], [100.0 * 4 * Math::PI]),
      "the point light's candela spread over the sphere: #{light_data.call(point)}")
check(near?(point.transformation.origin, [INCH, INCH, 2.5 * INCH]), "the point light hangs where its node is: #{point.transformation.origin}")
check(point.material.nil?, 'a white light takes no colour')
check(light_data.call(spot).include?('xsi:type="SketchupSpotLight"') && near?([number.call(light_data.call(spot), 'BeamAngle')], [1.0]) &&
      near?([number.call(light_data.call(spot), 'Luminosity')], [500.0]), "the spot's beam is its full cone: #{light_data.call(spot)}")
check(near?(spot.transformation.to_a[8, 3], [0, 0, -1]), "the spot shines along its node's -z, down: #{spot.transformation.to_a}")
check(spot.material&.color&.to_a == [255, 188, 137, 255], "the spot's colour paints it: #{spot.material&.color.inspect}")
sun = model.shadow_info['SunDirection']
check(near?(sun.to_a, [Math.sqrt(0.5), 0, Math.sqrt(0.5)], 0.02) && model.shadow_info['DisplayShadows'],
      "the file's sun is the host's: #{sun.to_a}")

materials = model.materials.to_a.to_h { |m| [m.name, m] }
# [material, host alpha, record fields expected]
[['Clear glass', 0.1, { 'Opacity' => '0.1', 'IndexOfRefraction' => '1.52', 'Roughness' => '0.02', 'Metallic' => '0',
                        'TintColor' => '#F3F9FF' }],
 ['Blended glass', 0.2, { 'Opacity' => '0.2', 'Roughness' => '0.05', 'TintColor' => '#E7F3FF' }],
 ['Bulb', 1.0, { 'Type' => 'SELF_ILLUMINATED', 'EmissiveColor' => '#FFBC00', 'EmissiveStrength' => '20000' }],
 ['Plate', 1.0, { 'Metallic' => '1', 'Roughness' => '1', 'Type' => 'GENERIC' }],
 ['Parquet', 1.0, { 'Roughness' => '0.6', 'Metallic' => '0', 'DoubleSided' => 'false' }]].each do |name, alpha, expected|
  material = materials[name]
  fields = record.call(material)
  check(near?([material.alpha], [alpha]), "#{name}: the host's alpha #{material.alpha}")
  expected.each do |key, value|
    same = Float(value, exception: false) ? near?([fields[key].to_f], [value.to_f]) : fields[key] == value
    check(same, "#{name}: the plug-in's #{key} is #{value}, not #{fields[key].inspect}")
  end
end

# The parquet: glTF multiplies its texture by the factor, the host tints it to half its colour;
# its UVs are scaled 4 times, turned 45 degrees and moved half a texture.
parquet = materials['Parquet']
check(parquet.texture && parquet.materialType == 2 && parquet.color.to_a == [146, 109, 71, 255],
      "the parquet's texture is tinted by its factor: #{parquet.color.inspect} #{parquet.materialType}")
floor = model.entities.grep(Sketchup::Group).find { |g| g.name == 'Floor' }
face = floor.definition.entities.grep(Sketchup::Face).first
uvs = face.vertices.zip(face.uvs_for(true)).to_h { |p, uv| [p.to_a.map(&:round), [uv.x, uv.y]] }
corner = uvs.fetch([INCH.round, INCH.round, 0]) { uvs.values.first }
c = Math.sqrt(0.5)
# glTF's (1, 0) corner: u' = 4c + 0.5, v' = -4c, in the host's v up.
check(near?(corner, [4 * c + 0.5, 1.0 + 4 * c]), "the texture transform is in the UVs: #{uvs.inspect}")

# A double-sided material is both sides' (the back with the front's texture coordinates, as the
# plug-in is given them): a pane's back is its glass, not the host's default, which is opaque and
# shadows the room. A single-sided one leaves the back the host's default. Saved and opened again,
# the backs are as they were.
sides = GltfFixtures::Builder.new
tiled = sides.texture([200, 150, 100], 4, 4)
both = sides.material_spec('name' => 'Both sides', 'doubleSided' => true, 'alphaMode' => 'BLEND',
                           'pbrMetallicRoughness' => { 'baseColorFactor' => [1.0, 1.0, 1.0, 0.3], 'baseColorTexture' =>
                             { 'index' => tiled, 'extensions' => { 'KHR_texture_transform' => { 'scale' => [3.0, 2.0] } } } })
front_only = sides.material_spec('name' => 'Front only', 'pbrMetallicRoughness' => {})
[['Both', both], ['Front', front_only]].each_with_index do |(name, material), i|
  sides.node({ 'name' => name, 'mesh' => sides.square(name, material: material), 'translation' => [2.0 * i, 0, 0] })
end
made = sides.write_glb(File.join(FOLDER, 'sides.glb'))
saved = File.join(FOLDER, 'sides-saved.glb')
[made, saved].each do |path|
  check(Sketchup.open_file(path), "#{File.basename(path)} opens")
  faces = model.entities.grep(Sketchup::Group).to_h { |g| [g.name, g.definition.entities.grep(Sketchup::Face).first] }
  [['Both', 'Both sides'], ['Front', nil]].each do |group, back|
    face = faces.fetch(group)
    check(face.back_material&.name == back, "#{File.basename(path)}: the back of #{group} is #{back.inspect}, " \
                                            "not #{face.back_material&.name.inspect}")
  end
  face = faces.fetch('Both')
  mesh = face.mesh(7)
  front_uvs = (1..mesh.count_points).map { |i| mesh.uv_at(i, true).to_a }
  back_uvs = (1..mesh.count_points).map { |i| mesh.uv_at(i, false).to_a }
  check(front_uvs == back_uvs && face.uvs_for(false).map(&:to_a) == face.uvs_for(true).map(&:to_a) &&
        front_uvs.any? { |uv| uv[0] > 2.0 }, "#{File.basename(path)}: the back takes the front's texture coordinates: " \
                                             "#{front_uvs} and #{back_uvs}")
  check(model.save(saved), 'the sides are saved') if path == made
end

# --- what the host does not read ------------------------------------------------------------------

def with_extensions(required, used)
  builder = GltfFixtures.two_tables
  builder.use(*used)
  builder.use(*required, required: true)
  builder
end

[['an optional extension the host does not read', with_extensions([], ['EXT_example_feature']),
  /uses the glTF extension EXT_example_feature, which the host does not read/],
 ['an optional image format the host does not read, with its PNG fallback', with_extensions([], ['EXT_texture_webp']),
  /EXT_texture_webp/]].each do |what, builder, warning|
  path = File.join(FOLDER, 'optional.glb')
  builder.write_glb(path)
  check(Sketchup.open_file(path), "#{what}: opens")
  check(model.document_warnings.any? { |w| w.match?(warning) }, "#{what}: a warning names it: #{model.document_warnings}")
end

required = File.join(FOLDER, 'required.glb')
with_extensions(['EXT_texture_webp'], ['EXT_texture_webp']).write_glb(required)
begin
  Sketchup.open_file(required)
  check(false, 'a required extension the host does not read refuses the file')
rescue Sketchup::ModelFileError => e
  check(e.message.include?('needs the glTF extension EXT_texture_webp'), "the refusal names it: #{e.message}")
end

# A room compressed by meshoptimizer's gltfpack (EXT_meshopt_compression, required; positions
# quantized): the host's extension decodes it, and it opens as the room it was.
gltfpack = ENV.fetch('PATH', '').split(File::PATH_SEPARATOR).map { |d| File.join(d, 'gltfpack') }.find { |f| File.executable?(f) }
if gltfpack && Sketchup::GltfReader.library.respond_to?(:decode_meshopt)
  faces = lambda do
    found = []
    walk = ->(entities, t) { entities.each { |e| e.is_a?(Sketchup::Face) ? found << e.vertices.map { |v| (t * v).to_a } : (walk.call(e.definition.entities, t * e.transformation) if e.respond_to?(:definition)) } }
    walk.call(model.entities, Geom::Transformation.new)
    found.map { |f| f.sort.flatten }.sort
  end
  Sketchup.open_file(room)
  plain = faces.call
  packed = File.join(FOLDER, 'packed.glb')
  check(system({ 'LD_PRELOAD' => nil }, gltfpack, '-i', room, '-o', packed, '-c', %i[out err] => File::NULL), 'gltfpack compresses the room')
  check(Sketchup.open_file(packed), 'a compressed room opens')
  again = faces.call
  check(again.length == plain.length && again.zip(plain).all? { |a, b| near?(a, b, 0.05) },
        "the compressed room has the room's faces: #{again.length} of #{plain.length}")
else
  puts 'skipped the compressed room: needs gltfpack and the host extension (scripts/setup-packages.sh, the build)'
end

# A square compressed by Draco's encoder (KHR_draco_mesh_compression, required): the accessors
# hold no data of their own; the host's extension decodes the positions and texture coordinates.
encoder = ENV.fetch('PATH', '').split(File::PATH_SEPARATOR).map { |d| File.join(d, 'draco_encoder') }.find { |f| File.executable?(f) }
if encoder && Sketchup::GltfReader.library.respond_to?(:decode_draco)
  obj = File.join(FOLDER, 'square.obj')
  File.write(obj, "v 0 0 0\nv 1 0 0\nv 1 0 -1\nv 0 0 -1\nvt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n")
  check(system({ 'LD_PRELOAD' => nil }, encoder, '-i', obj, '-o', "#{obj}.drc", %i[out err] => File::NULL),
        "Draco's encoder compresses the square")
  compressed = GltfFixtures::Builder.new
  view = compressed.view(File.binread("#{obj}.drc"))
  %w[VEC3 VEC2].each { |type| compressed.gltf['accessors'] << { 'componentType' => 5126, 'count' => 4, 'type' => type } }
  compressed.gltf['accessors'] << { 'componentType' => 5125, 'count' => 6, 'type' => 'SCALAR' }
  compressed.gltf['meshes'] << { 'primitives' => [{ 'attributes' => { 'POSITION' => 0, 'TEXCOORD_0' => 1 }, 'indices' => 2,
                                                    'extensions' => { 'KHR_draco_mesh_compression' => {
                                                      'bufferView' => view, 'attributes' => { 'POSITION' => 0, 'TEXCOORD_0' => 1 } } } }] }
  compressed.node({ 'mesh' => 0 })
  compressed.use('KHR_draco_mesh_compression', required: true)
  check(Sketchup.open_file(compressed.write_glb(File.join(FOLDER, 'draco.glb'))), 'a Draco-compressed square opens')
  square = model.entities.grep(Sketchup::Group).first.definition.entities.grep(Sketchup::Face)
  corners = square.flat_map { |f| f.vertices.zip(f.uvs_for(true)).map { |p, uv| p.to_a + [uv.x, uv.y] } }.uniq.sort
  expected = [[0, 0, 0, 0, 0], [INCH, 0, 0, 1, 0], [INCH, INCH, 0, 1, 1], [0, INCH, 0, 0, 1]].sort
  check(square.length == 2 && corners.length == 4 && near?(corners.flatten, expected.flatten, 1e-3),
        "the square's corners and texture coordinates: #{corners.inspect}")
else
  puts "skipped the Draco square: needs Draco's encoder and the host extension (scripts/setup-packages.sh, the build)"
end

# One image missing: the model opens, that material untextured, and a warning names the file.
missing = File.join(FOLDER, 'missing', 'tables.gltf')
FileUtils.mkdir_p(File.dirname(missing))
json = GltfFixtures.two_tables.json
json['images'] = [{ 'uri' => 'textures/wood.png' }]
File.write(missing, JSON.generate(json))
check(Sketchup.open_file(missing), 'a model with a missing image opens')
check(model.materials['Wood'] && model.materials['Wood'].texture.nil?, 'the material of the missing image is untextured')
check(model.document_warnings.any? { |w| w.include?('textures/wood.png') }, "a warning names the file: #{model.document_warnings}")

# Quantized positions: normalized shorts, as KHR_mesh_quantization allows.
quantized = GltfFixtures::Builder.new
quantized.use('KHR_mesh_quantization', required: true)
positions = quantized.accessor([[0, 0, 0], [32_767, 0, 0], [32_767, 0, -32_767]], 'VEC3', 5122, 's<')
quantized.gltf['accessors'][positions]['normalized'] = true
quantized.gltf['meshes'] << { 'primitives' => [{ 'attributes' => { 'POSITION' => positions } }] }
quantized.node({ 'mesh' => 0, 'scale' => [2.0, 2.0, 2.0] })
quantized.write_glb(File.join(FOLDER, 'quantized.glb'))
check(Sketchup.open_file(File.join(FOLDER, 'quantized.glb')), 'a quantized mesh opens')
points = model.entities.grep(Sketchup::Group).first.definition.entities.grep(Sketchup::Face).first.vertices.map(&:to_a)
far = model.entities.grep(Sketchup::Group).first.transformation * Geom::Point3d.new(*points.max_by { |p| p[0] + p[1] })
check(near?(far, [2 * INCH, 2 * INCH, 0], 0.01), "normalized positions are read as fractions: #{far.to_a}")

# A metallic-roughness texture: the host's one metallic and roughness are its factors times the
# texture's average blue and green (a wood that Blender writes with factors 1 is not metal).
textured = GltfFixtures.two_tables
map = textured.texture([0, 128, 0])
textured.gltf['materials'][1]['pbrMetallicRoughness']['metallicRoughnessTexture'] = { 'index' => map }
textured.write_glb(File.join(FOLDER, 'metal-map.glb'))
check(Sketchup.open_file(File.join(FOLDER, 'metal-map.glb')), 'a metallic-roughness texture opens')
wood = record.call(model.materials['Wood'])
check(near?([wood['Metallic'].to_f, wood['Roughness'].to_f], [0.0, 128 / 255.0]),
      "the texture's blue and green scale metallic and roughness: #{wood.slice('Metallic', 'Roughness')}")

# Sparse positions over none stored (glTF's zeros), and a camera: the view a person opens.
sparse = GltfFixtures::Builder.new
at = sparse.view([1, 2].pack('S<*'))
values = sparse.view([[1, 0, 0], [1, 0, -1]].flatten.pack('e*'))
sparse.gltf['accessors'] << { 'componentType' => 5126, 'count' => 3, 'type' => 'VEC3',
                              'sparse' => { 'count' => 2, 'indices' => { 'bufferView' => at, 'componentType' => 5123 },
                                            'values' => { 'bufferView' => values } } }
sparse.gltf['meshes'] << { 'primitives' => [{ 'attributes' => { 'POSITION' => 0 } }] }
sparse.node({ 'name' => 'Sparse', 'mesh' => 0 })
sparse.gltf['cameras'] = [{ 'type' => 'perspective', 'perspective' => { 'yfov' => 0.8, 'znear' => 0.1 } }]
sparse.node({ 'name' => 'Camera', 'camera' => 0, 'translation' => [0, 1.6, 5] })
sparse.write_glb(File.join(FOLDER, 'sparse.glb'))
check(Sketchup.open_file(File.join(FOLDER, 'sparse.glb')), 'sparse positions and a camera open')
check(model.entities.grep(Sketchup::Group).map(&:name) == ['Sparse'], "the camera places nothing: #{model.entities.map(&:name)}")
points = model.entities.grep(Sketchup::Group).first.definition.entities.grep(Sketchup::Face).first.vertices.map(&:to_a)
check(points.length == 3 && near?(points.sort.flatten, [[0, 0, 0], [INCH, 0, 0], [INCH, INCH, 0]].flatten),
      "sparse values stand at their indices: #{points.inspect}")
view = model.active_view.camera
check(near?(view.eye, [0, -5 * INCH, 1.6 * INCH]) && near?(view.direction, [0, 1, 0]) && near?([view.fov], [0.8 * 180 / Math::PI]),
      "the file's camera is the view: #{view.eye.to_a} #{view.direction.to_a} #{view.fov}")

# --- saving what was opened ----------------------------------------------------------------------

Sketchup.open_file(room)
opened = model.materials.to_a.to_h { |m| [m.name, [m.get_attribute('Vistrel.Material', 'MaterialData'), m.alpha]] }
saved = File.join(FOLDER, 'saved', 'room.gltf')
FileUtils.mkdir_p(File.dirname(saved))
model.save(saved)
written = JSON.parse(File.read(saved))
beside = Dir.children(File.dirname(saved)).sort
check(beside == ['room-texture.png', 'room.bin', 'room.gltf'], "a .gltf keeps its buffer and image beside it: #{beside}")
check(written['buffers'].all? { |b| !b['uri'].start_with?('data:') }, 'no buffer inside the text')
factors = written['materials'].to_h { |m| [m['name'], m] }
[['Clear glass', %w[pbrMetallicRoughness roughnessFactor], 0.02],
 ['Clear glass', %w[extensions KHR_materials_transmission transmissionFactor], 1.0],
 ['Clear glass', %w[extensions KHR_materials_ior ior], 1.52],
 ['Blended glass', %w[pbrMetallicRoughness baseColorFactor], [0.8, 0.9, 1.0, 0.2]],
 ['Bulb', ['emissiveFactor'], [1.0, 0.5, 0.0]],
 ['Bulb', %w[extensions KHR_materials_emissive_strength emissiveStrength], 4.0],
 ['Plate', %w[pbrMetallicRoughness metallicFactor], 1.0],
 ['Parquet', %w[pbrMetallicRoughness baseColorFactor], [0.5, 0.5, 0.5, 1.0]]].each do |name, keys, value|
  check(near?([factors[name].dig(*keys)].flatten, [value].flatten), "#{name} keeps #{keys.join('.')} #{value}: #{factors[name].inspect}")
end
check(factors['Blended glass']['alphaMode'] == 'BLEND' && !factors['Plate'].key?('alphaMode'), 'alpha modes are kept')
written_lights = written.dig('extensions', 'KHR_lights_punctual', 'lights').to_h { |l| [l['name'], l] }
check(near?([written_lights['Ceiling light']['intensity']], [100.0]) && written_lights['Reading spot']['type'] == 'spot' &&
      near?([written_lights['Reading spot']['spot']['outerConeAngle']], [0.5]) && written_lights['Sun']['type'] == 'directional',
      "the lights are saved: #{written_lights.inspect}")
floor_mesh = written['meshes'].find { |m| m['primitives'].any? { |p| factors.key?('Parquet') && p['material'] == written['materials'].index(factors['Parquet']) } }
check(written['accessors'][floor_mesh['primitives'][0]['attributes']['POSITION']]['count'] == 4,
      'a square of two triangles keeps its four shared corners')
(%w[KHR_lights_punctual KHR_materials_transmission KHR_materials_ior KHR_materials_emissive_strength] - written['extensionsUsed']).each do |name|
  check(false, "the saved file names #{name} among its extensions")
end

Sketchup.open_file(saved)
again = model.materials.to_a.to_h { |m| [m.name, [m.get_attribute('Vistrel.Material', 'MaterialData'), m.alpha]] }
check(again == opened, "the saved model opens with the same materials:\n#{opened}\n#{again}")
check(model.entities.grep(Sketchup::ComponentInstance).count { |i| !light_data.call(i).empty? } == 2, 'and the same lights')

# An edited material saves what the person set.
glass = model.materials['Clear glass']
edited = glass.get_attribute('Vistrel.Material', 'MaterialData').sub(%r{<Roughness>[^<]*</Roughness>}, '<Roughness>0.4</Roughness>')
glass.set_attribute('Vistrel.Material', 'MaterialData', edited)
model.save(saved)
roughness = JSON.parse(File.read(saved))['materials'].find { |m| m['name'] == 'Clear glass' }.dig('pbrMetallicRoughness', 'roughnessFactor')
check(near?([roughness], [0.4]), "an edited record is saved: #{roughness}")

binary = File.join(FOLDER, 'one', 'room.glb')
FileUtils.mkdir_p(File.dirname(binary))
model.save(binary)
check(Dir.children(File.dirname(binary)) == ['room.glb'], 'a .glb stays one file')
cameras = JSON.parse(File.read(saved))['cameras']
check(cameras&.length == 1 && cameras[0]['type'] == 'perspective', "the view is saved as a camera: #{cameras.inspect}")

# A save on a full disk (files longer than the limit cannot be written, as on a full disk) is
# reported, and the document saved before stays whole: its text, its buffer and its images.
before = Dir.children(File.dirname(saved)).sort.to_h { |name| [name, File.binread(File.join(File.dirname(saved), name))] }
model.materials['Clear glass'].set_attribute('Vistrel.Material', 'MaterialData', edited.sub('0.4', '0.7'))
model.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0]) # a new buffer too
Signal.trap('XFSZ', 'IGNORE')
limit = Process.getrlimit(:FSIZE)
# Room for the smaller files but not the text: what is written first must not be renamed either.
Process.setrlimit(:FSIZE, File.size(saved) - 1, limit[1])
refused = begin
  model.save(saved)
  nil
rescue Sketchup::ModelFileError => e
  e.message
ensure
  Process.setrlimit(:FSIZE, *limit)
  Signal.trap('XFSZ', 'DEFAULT')
end
check(refused&.include?('cannot be saved'), "the failed save is reported: #{refused.inspect}")
after = Dir.children(File.dirname(saved)).sort.to_h { |name| [name, File.binread(File.join(File.dirname(saved), name))] }
check(after == before, "the saved document stays as it was: #{(after.keys | before.keys).reject { |k| after[k] == before[k] }}")
puts 'PASSED'
