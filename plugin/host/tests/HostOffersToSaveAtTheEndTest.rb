# The main job's host run for a person with a model of one's own, the real plug-in and
# VistrelStudio, on an X display of the test's own that openbox manages: RunSampleHouse.rb opens
# the .glb (written here) and starts the studio, whose window shows it; once the studio has
# stored its settings in the document, closing the studio's window makes the host ask whether to
# save the changes, Yes asks where (the .glb made elsewhere is not saved over), and the host ends
# with the document kept there, the studio's stored settings in it; opening another model before
# asks the same, and Cancel keeps the document. Driven by real keys.

require_relative 'document_test_support'
require_relative 'own_display'
require 'json'

WAIT = 120
OwnDisplay.start
ENV['VISTREL_HOST_WINDOW'] = '1'
folder = Dir.mktmpdir('host-offers-to-save-')
at_exit { FileUtils.rm_rf(folder) }
tables = GltfFixtures.two_tables.write_glb(File.join(folder, 'tables.glb'))
original = File.binread(tables)
kept = File.join(folder, 'kept.gltf')
console = File.join(File.dirname(ENV.fetch('VISTREL_LOG_PATH')), 'host-console.log')
FileUtils.rm_f(console)

def until_true(limit = WAIT)
  deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + limit
  until (answer = yield)
    return nil if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline

    sleep 0.1 # between two looks
  end
  answer
end

host = Process.spawn('ruby', File.expand_path('../samples/RunSampleHouse.rb', __dir__), tables,
                     in: File::NULL, out: File.join(folder, 'host.out'), err: File.join(folder, 'host.err'))
at_exit do
  Process.kill('TERM', host)
rescue SystemCallError
  nil
end
studio = until_true { OwnDisplay.viewable_windows(nil, pattern: '^tables - Vistrel$').first }
check(studio, "the studio shows tables.glb: #{File.read(File.join(folder, 'host.err')) rescue ''}")
# The studio keeps its visual settings in the document as soon as it has made them.
check(until_true { File.exist?(console) && File.read(console).include?('addLinkedPreset') },
      'the studio stores its settings in the document')

# The person answers the host's two questions as they come. Each window is looked for again
# until it shows: one search of xdotool's own ends with an X error when another window goes away
# while it reads the list, and the question then stayed unanswered.
def answer_window(name)
  window = until_true { OwnDisplay.viewable_windows(name).first }
  return false unless window

  system('xdotool', 'windowactivate', '--sync', window.to_s)
end
# Opening another model (Ctrl+O in the host's window) asks about the changes first; Escape
# (Cancel) keeps the document, and no file dialog opens.
host_window = until_true { OwnDisplay.viewable_windows('SketchUp').first }
check(host_window, "the host's window shows")
system('xdotool', 'windowactivate', '--sync', host_window.to_s)
OwnDisplay.keys('ctrl+o')
check(answer_window('Save Changes') && OwnDisplay.keys('Escape'), 'opening another model asks about the changes')
check(until_true { OwnDisplay.viewable_windows('Save Changes').empty? }, 'Cancel ends the question')
check(OwnDisplay.viewable_windows('Open Model').empty?, 'Cancel opens no file dialog')
check(OwnDisplay.viewable_windows('tables - Vistrel').any?, 'the document stays open')

answer = Thread.new do
  answer_window('Save Changes') && OwnDisplay.keys('Return') && answer_window('Save Model') &&
    system('xdotool', 'type', '--delay', '20', kept) && OwnDisplay.keys('Return')
end
system('xdotool', 'windowactivate', '--sync', studio.to_s)
OwnDisplay.keys('alt+F4')
ended = until_true { Process.wait2(host, Process::WNOHANG) }
check(ended, 'the host ends once the question and the file are answered')
check(answer.value, 'the questions are answered')
check(ended[1].success?, "it ends well: #{ended[1].inspect}, #{File.read(File.join(folder, 'host.err'))}")
check(File.binread(tables) == original, 'tables.glb is not saved over')
saved = JSON.parse(File.read(kept))
check(saved.dig('extras', 'vistrel', 'attributes', 'Vistrel.EmbeddedSettings'),
      "the kept document holds the studio's settings: #{saved.dig('extras', 'vistrel', 'attributes')&.keys.inspect}")
puts 'PASSED'
