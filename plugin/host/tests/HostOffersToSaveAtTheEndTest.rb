# The main job's host run for a person with a model of one's own, the real plug-in and
# VistrelStudio, on an X display of the test's own that openbox manages: RunSampleHouse.rb opens
# the .glb (written here) and starts the studio, whose window shows it. A model nothing was done
# to closes without a question, though the studio stored its first settings in it. Then the
# person makes views in the studio's views panel: one that Ctrl+Z in the host's window takes back
# (it goes from the panel too), one made a favourite as it is made; opening another model asks
# about the changes first and Cancel keeps the document; closing the studio's window asks again,
# Yes asks where (the .glb made elsewhere is not saved over), and the kept document holds the
# favourite's page and record with its star and nothing of the view taken back. Opened again, the
# panel lists the favourite among its favourites, and closing the unchanged document asks
# nothing. Driven by real keys in the host's window and Qt input events in the studio's.

require_relative 'studio_views'
require 'json'

folder, tables = StudioRun.prepare('host-offers-to-save-')
original = File.binread(tables)
kept = File.join(folder, 'kept.gltf')

# A model of one's own is seen with the sky above it and the ground around it, and, nothing done
# to it, closing the studio's window ends the host without a question.
run, studio = started(tables, 'tables')
sky = run.mean_colour('opened', 0.0, 0.08)
ground = run.mean_colour('opened', 0.6, 0.9)
check(sky && sky[2] > sky[0] + 15, "the sky at the top of the picture: #{sky.inspect}")
check(ground && ground[2] <= ground[0] && ground.min > 100, "the pale ground below it, no sky: #{ground.inspect}")
close_studio(studio)
ended = ended(run, studio)
check(ended, "closing an unchanged model asks nothing and the host ends: #{run.said}")
check(ended[1].success?, "it ends well: #{ended[1].inspect}, #{run.said}")
check(File.binread(tables) == original, 'tables.glb is left as it was')

# The person's views: one taken back with Ctrl+Z in the host's window, one a favourite.
run, studio = started(tables, 'tables')
open_views_panel(run)
make_view(run, 'Gone')
check(run.keys_in_host('ctrl+z'), "Ctrl+Z in the host's window")
check(run.until_true { shown(run, 'list') == [] }, 'the view taken back leaves the panel')
make_view(run, 'Mine', star: true)
check(run.until_true { shown(run, 'favorites')&.include?('Mine') }, 'Mine is a favourite')

# Opening another model (Ctrl+O in the host's window) asks about the changes first; Escape
# (Cancel) keeps the document, and no file dialog opens.
check(run.keys_in_host('ctrl+o'), "Ctrl+O in the host's window")
check(run.answer_window('Save Changes') && OwnDisplay.keys('Escape'), 'opening another model asks about the changes')
check(run.until_true { OwnDisplay.viewable_windows('Save Changes').empty? }, 'Cancel ends the question')
check(OwnDisplay.viewable_windows('Open Model').empty?, 'Cancel opens no file dialog')
check(OwnDisplay.viewable_windows('tables - Vistrel').any?, 'the document stays open')

answer = Thread.new do
  run.answer_window('Save Changes') && OwnDisplay.keys('Return') && run.answer_file_dialog('Save Model', kept)
end
close_studio(studio)
ended = ended(run, studio)
check(ended, 'the host ends once the question and the file are answered')
check(answer.value, 'the questions are answered')
check(ended[1].success?, "it ends well: #{ended[1].inspect}, #{run.said}")
check(File.binread(tables) == original, 'tables.glb is not saved over')
saved = JSON.parse(File.read(kept))
stored = saved.dig('extras', 'vistrel', 'attributes') || {}
check(stored['Vistrel.EmbeddedSettings'], "the kept document holds the studio's settings: #{stored.keys.inspect}")
check(saved.dig('extras', 'vistrel', 'pages').map { |page| page['name'] } == ['Mine'],
      "its pages are the favourite alone: #{saved.dig('extras', 'vistrel', 'pages').inspect}")
views = (stored['Vistrel.EmbeddedVistrelViews'] || {}).values.map { |text| JSON.parse(text) }
check(views.map { |view| view['Name'] } == ['Mine'], "its view records are the favourite's alone: #{views.inspect}")
check(views.first.dig('VistrelView', 'FavoriteState', 'IsFavorite') == true, "with its star: #{views.inspect}")

# Opened again: the favourite is among the panel's favourites, and closing asks nothing.
run, studio = started(kept, 'kept')
open_views_panel(run)
check(run.until_true { shown(run, 'favorites')&.include?('Mine') }, "the favourite keeps its star: #{shown(run, 'favorites')}")
check(shown(run, 'list') == ['Mine'], "the view taken back stays gone: #{shown(run, 'list')}")
close_studio(studio)
ended = ended(run, studio)
check(ended && ended[1].success?, "closing the document opened again asks nothing: #{ended.inspect}, #{run.said}")
puts 'PASSED'
