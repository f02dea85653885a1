# What the tests of models made with Blender share: the peers (Blender, the Khronos validator
# through validate_gltf.js) run as they are installed, and a test without them is skipped.

require 'fileutils'

module BlenderPeers
  SKIP = 77
  # The peers run without the sanitizer runtime that a sanitizer build preloads.
  ENVIRONMENT = { 'LD_PRELOAD' => nil, 'ASAN_OPTIONS' => nil, 'UBSAN_OPTIONS' => nil }.freeze
  VALIDATOR = File.join(__dir__, 'validate_gltf.js')

  module_function

  def program(name) = ENV.fetch('PATH', '').split(File::PATH_SEPARATOR).map { |d| File.join(d, name) }.find { |f| File.executable?(f) }

  # Runs a peer to its end, its output in a file of `folder` (no reading threads: a sanitizer
  # build's runtime does not take the interpreter's threads ending): [its exit status, its output].
  def run(folder, *command)
    log = File.join(folder, 'peer.log')
    pid = Process.spawn(ENVIRONMENT, *command, in: File::NULL, %i[out err] => log)
    [Process.wait2(pid)[1], File.read(log)]
  end

  # Ends the test as skipped (exit status SKIP) unless Blender, node and the validator are there.
  def require_them(folder)
    unless program('blender') && program('node')
      puts 'SKIPPED: needs blender and node (scripts/setup-bench-peers.sh installs Blender; scripts/setup-packages.sh the validator)'
      exit SKIP
    end
    return unless run(folder, 'node', VALIDATOR)[0].exitstatus == 2

    puts 'SKIPPED: needs the Khronos validator (npm gltf-validator; scripts/setup-packages.sh installs it)'
    exit SKIP
  end
end
