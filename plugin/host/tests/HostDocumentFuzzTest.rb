# The host's glTF reader against damaged files: seeded mutations of a .glb's bytes, of a .gltf's
# text and of the values inside a saved document's JSON. Each file either opens (and then saves
# and opens again) or is refused
# with ModelFileError for a reason it names; an error the reader did not foresee (or a crash of
# the host) fails, and the file that caused it is kept beside the test's output to be read again.
# The seed makes every run the same.

require_relative '../sketchup'
require_relative '../samples/SampleHouse'
require_relative 'gltf_fixtures'
require 'tmpdir'

FOLDER = Dir.mktmpdir('host-document-fuzz-')
at_exit { FileUtils.rm_rf(FOLDER) }
random = Random.new(Integer(ENV.fetch('VISTREL_FUZZ_SEED', '90')))
rounds = Integer(ENV.fetch('VISTREL_FUZZ_ROUNDS', '300'))
model = Sketchup.active_model

SampleHouse.build(model, FOLDER)
model.pages.add('Garden')
model.set_attribute('Vistrel.EmbeddedVistrelViews', 'V1', '{"Name": "Garden"}')
model.save(File.join(FOLDER, 'house.gltf'))
seeds = { 'tables.glb' => GltfFixtures.two_tables.glb_bytes, 'tables.gltf' => JSON.generate(GltfFixtures.two_tables.json),
          'house.gltf' => File.binread(File.join(FOLDER, 'house.gltf')), 'room.glb' => GltfFixtures.lit_room.glb_bytes,
          'room.gltf' => JSON.generate(GltfFixtures.lit_room.json) }
# The room compressed by gltfpack (EXT_meshopt_compression), where it is installed.
packer = ENV.fetch('PATH', '').split(File::PATH_SEPARATOR).map { |d| File.join(d, 'gltfpack') }.find { |f| File.executable?(f) }
if packer
  File.binwrite(File.join(FOLDER, 'room.glb'), seeds['room.glb'])
  packed = File.join(FOLDER, 'packed.glb')
  seeds['packed.glb'] = File.binread(packed) if system({ 'LD_PRELOAD' => nil }, packer, '-i', File.join(FOLDER, 'room.glb'),
                                                       '-o', packed, '-c', %i[out err] => File::NULL)
end

VALUES = [-1, 0, 1, 3, 65_535, 2**31, 2**62, -2**40, 0.5, 1e308, -1e308, '', 'x', 'data:,', '../house.gltf', nil, true,
          [], [0], [1, 2, 3], {}, { 'x' => 1 }].freeze

def byte_mutation(bytes, random)
  bytes = bytes.b.dup
  case random.rand(4)
  when 0 then (1 + random.rand(8)).times { bytes.setbyte(random.rand(bytes.bytesize), random.rand(256)) }
  when 1 then bytes = bytes.byteslice(0, random.rand(bytes.bytesize))
  when 2 then bytes.insert(random.rand(bytes.bytesize), random.bytes(1 + random.rand(16)))
  else
    at = random.rand(bytes.bytesize - 4)
    bytes[at, 4] = [[0, 1, 0x7FFFFFFF, 0xFFFFFFFF, random.rand(2**32)].sample(random: random)].pack('L<')
  end
  bytes
end

# Every place in the JSON tree, as a path of keys and indices.
def places(value, path = [], into = [])
  into << path
  case value
  when Hash then value.each { |k, v| places(v, path + [k], into) }
  when Array then value.each_with_index { |v, i| places(v, path + [i], into) }
  end
  into
end

def json_mutation(text, random)
  json = JSON.parse(text)
  (1 + random.rand(3)).times do
    path = places(json).reject(&:empty?).sample(random: random) or break
    parent = json.dig(*path[0..-2]) if path.length > 1
    parent = json if path.length == 1
    parent[path.last] = Marshal.load(Marshal.dump(VALUES.sample(random: random)))
  end
  JSON.generate(json)
end

outcomes = Hash.new(0)
rounds.times do |round|
  name, seed = seeds.to_a.sample(random: random)
  data = name.end_with?('.glb') || random.rand(3).zero? ? byte_mutation(seed, random) : json_mutation(seed, random)
  path = File.join(FOLDER, "case-#{round}#{File.extname(name)}")
  File.binwrite(path, data)
  failure = begin
    Sketchup.open_file(path)
    outcomes[:opened] += 1
    # What opens is saved and opens again: the writer takes whatever the reader let in.
    again = File.join(FOLDER, "again-#{round}.glb")
    model.save(again)
    Sketchup.open_file(again) && nil
  rescue Sketchup::ModelFileError => e
    # A saved document that does not open again, or a refusal the reader did not foresee, fails.
    failed = e.message.start_with?('again-') || e.message.include?('the reader failed')
    outcomes[:refused] += 1 unless failed
    failed ? e : nil
  rescue StandardError, SystemStackError, NoMemoryError => e
    e
  end
  next unless failure

  kept = File.join(ENV.fetch('VISTREL_FUZZ_KEEP', Dir.pwd), "host-document-fuzz-#{round}#{File.extname(name)}")
  File.binwrite(kept, data)
  warn "FAILED: round #{round} (#{name}) raised #{failure.class}: #{failure.message}\n  " \
       "#{failure.backtrace.first(4).join("\n  ")}\n  the file is kept in #{kept}"
  exit 1
end
if outcomes[:opened].zero? || outcomes[:refused].zero?
  warn "FAILED: the mutations should both open and be refused: #{outcomes.inspect}"
  exit 1
end
puts "PASSED (#{outcomes[:opened]} opened, #{outcomes[:refused]} refused)"
