# The main job's host run for a person with a model of one's own, the real plug-in and
# VistrelStudio, on an X display of the test's own: a view made a favourite in the studio's views
# panel is one step; Ctrl+Z in the host's window takes it from the panel, and Ctrl+Y brings it
# back as it was made, with its star and the id the panel gave it. A view made after that stores
# every view's record again, and the kept document then holds one record a view, the first under
# its first id with its star, and their pages with the camera they were made from. Opened again,
# the panel lists both and the first among its favourites. Driven by real keys in the host's
# window and Qt input events in the studio's.

require_relative 'studio_views'
require 'json'

folder, tables = StudioRun.prepare('host-redo-view-')
kept = File.join(folder, 'kept.gltf')

run, studio = started(tables, 'tables')
open_views_panel(run)
make_view(run, 'Mine', star: true)
made = File.read(StudioRun.console)[/addView recieved (\S+) : Mine$/, 1]
check(made, 'the panel gives the view an id')
check(run.until_true { shown(run, 'favorites') == ['Mine'] }, 'Mine is a favourite')

check(run.keys_in_host('ctrl+z'), "Ctrl+Z in the host's window")
check(run.until_true { shown(run, 'list') == [] }, 'the view taken back leaves the panel')
check(run.keys_in_host('ctrl+y'), "Ctrl+Y in the host's window")
check(run.until_true { shown(run, 'list') == ['Mine'] }, "the view brought again is in the panel: #{shown(run, 'list')}")
# The star comes with the view (one message to the panel): a bound well below the test's own.
check(run.until_true(30) { shown(run, 'favorites') == ['Mine'] }, "with its star: #{shown(run, 'favorites')}")
make_view(run, 'Second')

answer = Thread.new do
  run.answer_window('Save Changes') && OwnDisplay.keys('Return') && run.answer_file_dialog('Save Model', kept)
end
close_studio(studio)
ended = ended(run, studio)
check(ended && answer.value && ended[1].success?, "the changed document is kept as the studio closes: #{run.said}")

saved = JSON.parse(File.read(kept))
pages = saved.dig('extras', 'vistrel', 'pages') || []
check(pages.map { |page| page['name'] } == %w[Mine Second], "the kept document's pages: #{pages.inspect}")
# Both were made from the one view the studio shows (its pose goes through floats on the way).
placed = pages.map { |page| %w[eye target up].flat_map { |key| page.dig('camera', key) || [] } }
check(placed[0].length == 9 && near?(placed[0], placed[1]),
      "the view brought again keeps the camera it was made from: #{pages.inspect}")
records = (saved.dig('extras', 'vistrel', 'attributes', 'Vistrel.EmbeddedVistrelViews') || {})
                .transform_values { |text| JSON.parse(text) }
check(records.values.map { |record| record['Name'] }.sort == %w[Mine Second], "one record a view: #{records.inspect}")
check(records.dig(made, 'Name') == 'Mine', "Mine keeps its first id #{made}: #{records.keys.inspect}")
check(records.dig(made, 'VistrelView', 'FavoriteState', 'IsFavorite') == true, "and its star: #{records[made].inspect}")

run, studio = started(kept, 'kept')
open_views_panel(run)
check(run.until_true { shown(run, 'list')&.sort == %w[Mine Second] }, "the panel lists both views: #{shown(run, 'list')}")
check(run.until_true { shown(run, 'favorites') == ['Mine'] }, "and Mine among its favourites: #{shown(run, 'favorites')}")
close_studio(studio)
ended = ended(run, studio)
check(ended && ended[1].success?, "closing the document opened again asks nothing: #{run.said}")
puts 'PASSED'
