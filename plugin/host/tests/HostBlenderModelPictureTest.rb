# Models made with Blender show in the studio as made: blender_pictures.py makes them and Blender's
# own exporter writes them, and the Khronos validator passes each. The main job's host opens each
# for a person with the real plug-in and VistrelStudio, on the test's own display with openbox,
# and the studio's picture of its render view, converged, is read where the file's camera sees
# each part (the pictures are kept beside the studio's log):
# - glass: through a blended pane and a pane of transmission the orange wall behind shows, as
#   bright as glTF's material makes it (what the pane lets through of the wall in the open
#   opening beside them, and what it adds of its own), the part before the wall unlike the part
#   before the sky, which shows blue; and the sun behind the camera leaves no dark shadow of a pane
#   on the wall's foot below it.
# - parquet: the oak parquet's image shows as bright as a plain patch of its mean colour, in its hue.
# Without Blender or the validator it is skipped.

require_relative 'document_test_support'
require_relative 'blender_peers'
require_relative 'studio_views'
require 'json'

GENERATOR = File.join(__dir__, 'blender_pictures.py')

folder, = StudioRun.prepare('host-blender-pictures-')
BlenderPeers.require_them(folder)

def blender(folder, *arguments) = BlenderPeers.run(folder, 'blender', '-b', '--factory-startup', '--python', GENERATOR,
                                                   '--', *arguments)

status, output = blender(folder, '--layout')
LAYOUT = JSON.parse(output[/^LAYOUT (.*)$/, 1].to_s) rescue nil
check(status.success? && LAYOUT, "the generator tells where the parts show:\n#{output.lines.last(15).join}")

# The model of that scene made, validated and opened: its glTF (parsed) and the studio's picture.
def picture_of(folder, scene)
  model = File.join(folder, scene, "#{scene}.gltf")
  FileUtils.mkdir_p(File.dirname(model))
  status, output = blender(folder, scene, model)
  check(status.success?, "Blender makes #{scene}.gltf:\n#{output.lines.last(15).join}")
  status, output = BlenderPeers.run(folder, 'node', BlenderPeers::VALIDATOR, model)
  check(status.success?, "the Khronos validator passes #{scene}.gltf:\n#{output}")

  FileUtils.rm_f(StudioRun.console)
  run = StudioRun.new(model)
  studio = run.studio_window(scene)
  check(studio, "the studio shows #{scene}: #{run.said}")
  check(run.until_true { StudioRun.console_says?('syncPreset') }, "the studio chose its settings: #{run.said}")
  check(run.close_tips, "the tips show at the start and Escape closes them: #{run.said}")
  picture = run.capture(scene, frames: 16)
  check(picture, "the studio takes a picture of #{scene}: #{run.said}")
  kept = File.join(File.dirname(ENV.fetch('VISTREL_LOG_PATH')), "#{scene}.png")
  FileUtils.cp(picture, kept)
  # Closed as a person closes it: the host ends with it, asking nothing of a model left unchanged.
  close_studio(studio)
  check(run.ended&.last&.success?, "closing the studio ends the host: #{run.said}")
  [JSON.parse(File.read(model)), kept]
end

# The middle of a part of the picture (fractions across and down), a fifth of each side left out:
# the edges of the parts are not in it. Its mean colour, taken to linear light.
def middle(picture, across, down)
  (left, right), (top, bottom) = [across, down].map { |a, b| [a + (b - a) / 5, b - (b - a) / 5] }
  StudioRun.mean_in(picture, left, right, top, bottom).map { |c| (c /= 255.0) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055)**2.4 }
end

def luminance(rgb) = rgb.zip([0.2126, 0.7152, 0.0722]).sum { |c, w| c * w }

def hue(rgb)
  r, g, b = rgb
  Math.atan2(Math.sqrt(3) * (g - b), 2 * r - g - b) * 180 / Math::PI % 360
end

def shown(parts) = parts.map { |name, rows| "#{name}: #{rows.map { |row, rgb| "#{row} #{rgb.map { |c| c.round(3) }}" }.join(', ')}" }.join('; ')

def colour(material) = material.dig('pbrMetallicRoughness', 'baseColorFactor') || [1.0] * 4

# What a pane shows of the wall behind it, lit as the wall is, over the wall's own brightness, as
# glTF defines the pane's material: a blended pane mixes its colour in by its alpha, one of
# transmission tints what passes by its base colour.
def through_pane(pane, wall)
  transmission = pane.dig('extensions', 'KHR_materials_transmission', 'transmissionFactor') || 0.0
  alpha = pane['alphaMode'] == 'BLEND' ? colour(pane)[3] : 1.0
  tint, behind = colour(pane).first(3), colour(wall).first(3)
  seen = behind.zip(tint).map { |b, t| (1 - transmission) * ((1 - alpha) * b + alpha * t) + transmission * t * b }
  luminance(seen) / luminance(behind)
end

# --- glass --------------------------------------------------------------------------------------

gltf, picture = picture_of(folder, 'glass')
layout = LAYOUT['glass']
materials = gltf['materials'].to_h { |m| [m['name'], m] }
seen = layout['columns'].to_h { |name, across| [name, %w[sky wall below].to_h { |row| [row, middle(picture, across, layout[row])] }] }
report = shown(seen)
open = seen['open']
check(hue(open['wall']).between?(15, 60) && open['wall'][0] > 4 * open['wall'][2], "the open opening shows the orange wall: #{report}")
check(open['sky'][2] > open['sky'][0] * 1.3, "above it the sky: #{report}")

# The renderer's tone curve and noise, what a pane reflects of the sky and the sky's light that it
# keeps from the wall make the brightness through a pane differ from glTF's by this much.
LESS = 0.15
MORE = 0.25
{ 'blended' => 'Blended glass', 'transmission' => 'Clear glass' }.each do |name, material|
  parts = seen[name]
  shade = luminance(parts['below']) / luminance(open['below'])
  check(shade.between?(0.85, 1.15), "the #{name} pane casts no dark shadow: the wall below it is #{shade.round(3)} " \
                                    "as bright as in the open: #{report}")
  wall = parts['wall']
  check(hue(wall).between?(15, 60) && wall[0] > 1.3 * wall[2], "through the #{name} pane the wall stays orange: #{report}")
  expected = through_pane(materials.fetch(material), materials.fetch('Orange paint'))
  ratio = luminance(wall) / luminance(open['wall'])
  check(ratio.between?(expected - LESS, expected + MORE), "through the #{name} pane the wall is #{ratio.round(3)} " \
                                                          "as bright as in the open, not about #{expected.round(3)}: #{report}")
  # What lies behind shows: the pane before the wall and before the sky differ in red as they do in
  # the open, less what the pane keeps back (a pane that hid them would look the same before both).
  contrast = (wall[0] - parts['sky'][0]) / (open['wall'][0] - open['sky'][0])
  check(contrast > 0.3, "through the #{name} pane the wall and the sky differ #{contrast.round(3)} as much as in " \
                        "the open: #{report}")
  check(parts['sky'][2] > parts['sky'][0] * 1.1, "through the #{name} pane the sky shows blue: #{report}")
end

# --- parquet ------------------------------------------------------------------------------------

_, picture = picture_of(folder, 'parquet')
layout = LAYOUT['parquet']
seen = layout['columns'].to_h { |name, across| [name, { 'patch' => middle(picture, across, layout['rows']) }] }
report = shown(seen)
parquet, plain = seen['parquet']['patch'], seen['plain']['patch']
check(hue(plain).between?(15, 60) && plain[0] > 2 * plain[2], "the plain patch shows brown: #{report}")
check((hue(parquet) - hue(plain)).abs < 10, "the parquet shows in its colour's hue: #{report}")
ratio = luminance(parquet) / luminance(plain)
check(ratio.between?(0.85, 1.15), "the parquet is #{ratio.round(3)} as bright as its mean colour: #{report}")
puts 'PASSED'
