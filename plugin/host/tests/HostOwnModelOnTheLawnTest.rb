# The main job's host run for a person with a model of one's own, the real plug-in and
# VistrelStudio, on an X display of the test's own: a red box that stands on nothing (a .glb
# written here, with a sun low in the west-north-west) opens as the sample house does, under the
# sky, on a lawn that takes its shadow, with the default horizon plate beyond. The studio's
# picture of its first view shows the sky in its top rows, and in its bottom rows the lawn with
# the box's shadow beside the box: a patch of the lawn's green far darker than the lit lawn.

require_relative 'studio_views'

folder, = StudioRun.prepare('host-own-model-lawn-')
box = GltfFixtures.box_in_low_sun.write_glb(File.join(folder, 'box.glb'))

run, studio = started(box, 'box')
check(run.studio_until('property r_horizonPlate') { |a| a == 'OK 1' } &&
      run.studio('property r_horizonPlateTexture').to_s.end_with?('/Razovavo/whiteGround.png'),
      "the default horizon plate is shown: #{run.studio('property r_horizonPlateTexture')}")

# The picture once the studio has the model: the red box shows in it.
picture = run.until_true do
  rows = run.rows('opened', 0.0, 1.0)
  rows && rows.flatten(1).count { |r, g, b| r > g + 50 && r > b + 50 } > rows.length * rows[0].length / 20 && rows
end
check(picture, 'the picture shows the box')
sky = picture.first(picture.length * 8 / 100).flatten(1).transpose.map { |channel| channel.sum / channel.length }
check(sky[2] > sky[0] + 10, "the sky at the top of the picture: #{sky.inspect}")

# What is green in the bottom rows is lawn, lit or in the box's shadow.
brightness = ->(rgb) { 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] }
below = picture.last(picture.length * 3 / 10).flatten(1)
lawn = below.select { |r, g, b| g > r + 10 && g > b + 10 }
check(lawn.length > below.length / 2, "the lawn below the box: #{lawn.length} of #{below.length} pixels")
lit = lawn.map(&brightness).sort[lawn.length * 3 / 4]
shadow = lawn.count { |rgb| brightness.call(rgb) < 0.6 * lit }
check(shadow > below.length / 20,
      "the box's shadow on the lawn: #{shadow} of #{below.length} pixels below 60 % of the lit lawn's #{lit.round}")

close_studio(studio)
ended = ended(run, studio)
check(ended && ended[1].success?, "closing the unchanged model asks nothing and the host ends: #{run.said}")
puts 'PASSED'
