# Glass in a model made with Blender shows what lies behind it: blender_window_glass.py makes
# a blended pane and a pane of transmission before an orange wall, with the sky above the wall
# and a third opening left open, and Blender's own exporter writes it; the Khronos validator
# passes it. The main job's host opens it for a person with the real plug-in and VistrelStudio,
# on the test's own display with openbox, and the studio's picture of its render view, converged,
# is read where the file's camera sees each opening: through each pane the wall keeps its hue and
# its brightness is the open opening's times what the pane lets through (the sun behind the
# camera would darken the wall behind a pane that cast a shadow as if it were opaque), and the
# sky shows blue. Without Blender or the validator it is skipped.

require_relative 'document_test_support'
require_relative 'studio_run'
require 'json'

SKIP = 77
HERE = __dir__
GENERATOR = File.join(HERE, 'blender_window_glass.py')

def program(name) = ENV.fetch('PATH', '').split(File::PATH_SEPARATOR).map { |d| File.join(d, name) }.find { |f| File.executable?(f) }

# The peers run as they are installed: without the sanitizer runtime a sanitizer build preloads.
PEER_ENVIRONMENT = { 'LD_PRELOAD' => nil, 'ASAN_OPTIONS' => nil, 'UBSAN_OPTIONS' => nil }.freeze

# Runs a peer to its end: [its exit status, what it printed].
def run_peer(folder, *command)
  log = File.join(folder, 'peer.log')
  pid = Process.spawn(PEER_ENVIRONMENT, *command, in: File::NULL, %i[out err] => log)
  [Process.wait2(pid)[1], File.read(log)]
end

def blender(folder, *arguments) = run_peer(folder, 'blender', '-b', '--factory-startup', '--python', GENERATOR, '--', *arguments)

unless program('blender') && program('node')
  puts 'SKIPPED: needs blender and node (scripts/setup-bench-peers.sh installs Blender; scripts/setup-packages.sh the validator)'
  exit SKIP
end

folder, = StudioRun.prepare('host-glass-')
if run_peer(folder, 'node', File.join(HERE, 'validate_gltf.js'))[0].exitstatus == 2
  puts 'SKIPPED: needs the Khronos validator (npm gltf-validator; scripts/setup-packages.sh installs it)'
  exit SKIP
end

model = File.join(folder, 'glass.gltf')
status, output = blender(folder, model)
check(status.success?, "Blender makes glass.gltf:\n#{output.lines.last(15).join}")
status, output = run_peer(folder, 'node', File.join(HERE, 'validate_gltf.js'), model)
check(status.success?, "the Khronos validator passes glass.gltf:\n#{output}")
status, output = blender(folder, '--layout')
layout = JSON.parse(output[/^LAYOUT (.*)$/, 1].to_s) rescue nil
check(status.success? && layout, "the generator tells where the openings show:\n#{output.lines.last(15).join}")

FileUtils.rm_f(StudioRun.console)
run = StudioRun.new(model)
check(run.studio_window('glass'), "the studio shows glass: #{run.said}")
check(run.until_true { StudioRun.console_says?('syncPreset') }, "the studio chose its settings: #{run.said}")
picture = run.capture('glass', frames: 16)
check(picture, "the studio takes a picture of its render view: #{run.said}")
# Kept beside the studio's log, for a person to look at when a check fails.
FileUtils.cp(picture, File.join(File.dirname(ENV.fetch('VISTREL_LOG_PATH')), 'glass.png'))

# The middle of a part of the picture (fractions across and down), a fifth of each side left out:
# the edges of the panes and the wall are not in it.
def middle(picture, across, down)
  (left, right), (top, bottom) = [across, down].map { |a, b| [a + (b - a) / 5, b - (b - a) / 5] }
  StudioRun.mean_in(picture, left, right, top, bottom)
end

def linear(rgb) = rgb.map { |c| (c /= 255.0) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055)**2.4 }
def luminance(linear_rgb) = linear_rgb.zip([0.2126, 0.7152, 0.0722]).sum { |c, w| c * w }
def hue(rgb)
  r, g, b = rgb.map(&:to_f)
  Math.atan2(Math.sqrt(3) * (g - b), 2 * r - g - b) * 180 / Math::PI % 360
end

# What a pane lets through of the wall and adds of its own, lit as the wall is, over the wall's own
# brightness, as glTF defines the pane's material: a blended pane mixes its colour in by its alpha,
# one of transmission tints what passes by its base colour.
def through_pane(pane, wall)
  colour = ->(m) { m.dig('pbrMetallicRoughness', 'baseColorFactor') || [1.0] * 4 }
  transmission = pane.dig('extensions', 'KHR_materials_transmission', 'transmissionFactor') || 0.0
  alpha = pane['alphaMode'] == 'BLEND' ? colour.call(pane)[3] : 1.0
  tint, behind = colour.call(pane).first(3), colour.call(wall).first(3)
  seen = behind.zip(tint).map do |b, t|
    (1 - transmission) * ((1 - alpha) * b + alpha * t) + transmission * t * b
  end
  luminance(seen) / luminance(behind)
end

materials = JSON.parse(File.read(model))['materials'].to_h { |m| [m['name'], m] }
seen = layout['columns'].to_h do |name, across|
  [name, %w[sky wall below].to_h { |row| [row, middle(picture, across, layout[row])] }]
end
report = seen.map { |name, parts| "#{name}: #{parts.map { |row, rgb| "#{row} #{rgb}" }.join(', ')}" }.join('; ')
open = seen['open']
check(hue(open['wall']).between?(15, 60) && open['wall'][0] > open['wall'][2] + 60,
      "the open opening shows the orange wall: #{report}")
check(open['sky'][2] > open['sky'][0] + 15, "above it the sky: #{report}")

# The renderer's noise and its tone curve, what a pane reflects of the sky, and the sky's light
# that it keeps from the wall, make the brightness through it differ from glTF's by this much.
LESS = 0.15
MORE = 0.25
{ 'blended' => 'Blended glass', 'transmission' => 'Clear glass' }.each do |name, material|
  parts = seen[name]
  # The sun behind the camera: a pane that shadowed the wall as if opaque darkens its foot below.
  shade = luminance(linear(parts['below'])) / luminance(linear(open['below']))
  check(shade.between?(0.85, 1.15), "the #{name} pane casts no dark shadow: the wall below it is " \
                                    "#{shade.round(3)} as bright as in the open: #{report}")
  wall = parts['wall']
  check(hue(wall).between?(15, 60) && wall[0] > wall[2] + 30, "through the #{name} pane the wall stays orange: #{report}")
  expected = through_pane(materials.fetch(material), materials.fetch('Orange paint'))
  ratio = luminance(linear(wall)) / luminance(linear(open['wall']))
  check(ratio.between?(expected - LESS, expected + MORE), "through the #{name} pane the wall is #{ratio.round(3)} " \
                                                          "as bright as in the open, not about #{expected.round(3)}: #{report}")
  # What lies behind shows: the pane before the wall and before the sky differ as they do in the
  # open, less what the pane keeps back (a pane that hid them would look the same before both).
  contrast = (linear(wall)[0] - linear(parts['sky'])[0]) / (linear(open['wall'])[0] - linear(open['sky'])[0])
  check(contrast > 0.3, "through the #{name} pane the wall and the sky differ #{contrast.round(3)} as much " \
                        "as in the open: #{report}")
  check(parts['sky'][2] > parts['sky'][0] + 10, "through the #{name} pane the sky shows blue: #{report}")
end
puts 'PASSED'
