# A model made the way a person makes one outside: Blender's Archimesh room with stairs, a window
# and a door, a parquet, glass, a bulb and its lights (blender_room.py), written by Blender's own
# glTF exporter as .gltf (with its .bin and image beside it) and .glb. Each file passes the Khronos
# validator and opens in the host with its lights, sun and glass; the .gltf is saved as .gltf and
# .glb, the saved files pass the validator and, imported back into Blender, have the original's
# materials and lights and no more vertices. Without Blender or the validator it is skipped.

require_relative 'document_test_support'
require_relative 'blender_peers'

HERE = __dir__
FOLDER = Dir.mktmpdir('host-blender-model-test-')
at_exit { FileUtils.rm_rf(FOLDER) }
BlenderPeers.require_them(FOLDER)

def run(*command, what)
  status, output = BlenderPeers.run(FOLDER, *command)
  check(status.success?, "#{what} (#{command.join(' ')}):\n#{output.lines.last(15).join}")
  output
end

def blender(*arguments, what) = run('blender', '-b', '--factory-startup', '--python', File.join(HERE, 'blender_room.py'), '--',
                                    *arguments, what)

def validate(*files) = run('node', BlenderPeers::VALIDATOR, *files, "the Khronos validator passes #{files.map { |f| File.basename(f) }}")

def imported(path)
  report = "#{path}.json"
  blender('--import', path, report, "Blender imports #{File.basename(path)}")
  JSON.parse(File.read(report))
end

def differences(original, saved)
  found = []
  original['materials'].each do |name, values|
    again = saved['materials'][name] or (found << "material #{name} is missing") && next
    values.each do |key, value|
      same = value.is_a?(Numeric) || value.is_a?(Array) ? near?([value].flatten, [again[key]].flatten, 0.01) : value == again[key]
      found << "#{name}.#{key}: #{value.inspect} became #{again[key].inspect}" unless same
    end
  end
  original['lights'].each do |name, values|
    again = saved['lights'][name] or (found << "light #{name} is missing") && next
    found << "light #{name}: #{values} became #{again}" unless values['type'] == again['type'] &&
                                                                 near?([values['energy']], [again['energy']], values['energy'] * 0.01) &&
                                                                 near?(values['color'], again['color'], 0.01) &&
                                                                 near?(values['direction'], again['direction'], 0.01) &&
                                                                 (values['type'] == 'SUN' || near?(values['location'], again['location'], 0.001))
  end
  found
end

model = Sketchup.active_model
%w[room.gltf room.glb].each do |name|
  made = File.join(FOLDER, 'made', File.basename(name, '.*') + "-#{File.extname(name)[1..]}", name)
  FileUtils.mkdir_p(File.dirname(made))
  blender(made, "Blender makes #{name}")
  validate(made)

  check(Sketchup.open_file(made), "#{name} opens")
  check(model.document_warnings.empty?, "#{name}: nothing is left out: #{model.document_warnings}")
  lights = model.definitions.to_a.select { |d| d.get_attribute('Vistrel.Light', 'LightData') }
  check(lights.map(&:name).sort == ['Ceiling light', 'Reading spot'], "#{name}: its lights: #{lights.map(&:name)}")
  check(model.shadow_info['DisplayShadows'] && model.shadow_info['SunDirection'].z > 0.5, "#{name}: its sun lights the host")
  glass = model.materials['Clear glass']
  blended = model.materials['Blended glass']
  check(glass.alpha < 0.5 && (blended.alpha - 0.2).abs < 1e-3, "#{name}: glass is see-through: #{glass.alpha} #{blended.alpha}")
  check(model.materials['Oak parquet'].texture, "#{name}: the parquet keeps its texture")

  # The round trip through Blender once, from the .gltf (the .glb holds the same model).
  next if name.end_with?('.glb')

  original = imported(made)
  %w[gltf glb].each do |kind|
    saved = File.join(FOLDER, "saved-#{name}-#{kind}", "room.#{kind}")
    FileUtils.mkdir_p(File.dirname(saved))
    check(model.save(saved), "#{name} is saved as .#{kind}")
    validate(saved)
    again = imported(saved)
    found = differences(original, again)
    check(found.empty?, "#{name} saved as .#{kind} imports into Blender as it was:\n  #{found.join("\n  ")}")
    check(again['vertices'] <= original['vertices'], "#{name} saved as .#{kind}: #{again['vertices']} vertices, " \
                                                     "the original #{original['vertices']}")
  end
end
puts 'PASSED'
