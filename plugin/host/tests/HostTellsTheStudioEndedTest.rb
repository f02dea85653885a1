# The main job's host run for a person with a model of one's own, the real plug-in and
# VistrelStudio, on an X display of the test's own that openbox manages: the person makes a view
# in the studio's views panel, and then the studio crashes. The host's window tells them so in a
# notice that names the studio's log and the crash report it wrote (the person copies its text
# with Ctrl+A and Ctrl+C, as one copies a path to open it); once they close it, the host asks
# whether to save the changed document, Yes and a file keep it with the view, and the host ends
# with 1. Driven by real keys in the host's window and Qt input events in the studio's.

require_relative 'document_test_support'
require_relative 'studio_run'
require 'json'

folder, tables = StudioRun.prepare('host-tells-the-studio-ended-')
kept = File.join(folder, 'kept.gltf')
log = ENV.fetch('VISTREL_LOG_PATH')
reports = File.join(Dir.home, '.local', 'share', 'Vistrel', 'Logs', 'CrashReports')
PANEL = 'MainView/ViewManagementView'
FileUtils.rm_f(StudioRun.console)

run = StudioRun.new(tables)
studio = run.studio_window('tables')
check(studio, "the studio shows tables.glb: #{run.said}")
pid = IO.popen(['xprop', '-id', studio.to_s, '_NET_WM_PID'], &:read)[/= (\d+)/, 1].to_i
check(pid.positive?, "the studio's window names its process")
check(run.until_true { StudioRun.console_says?('syncPreset') }, 'the studio chose its settings')

# The person's view, made in the views panel.
["click MainView/viewManagementButton", "click #{PANEL}/createView", "type #{PANEL}/viewsNameEdit Corner",
 "click #{PANEL}/create"].each do |step|
  answer = run.studio(step)
  check(answer == 'OK', "#{step}: #{answer}")
end
check(run.until_true { StudioRun.console_says?(" : Corner\n") }, 'the host has the view')

Process.kill('SEGV', pid)
check(run.answer_window('VistrelStudio Ended'), "the host's window tells that the studio ended: #{run.said}")
check(OwnDisplay.viewable_windows('Save Changes').empty?, 'before it asks about the changes')

# The notice's text, as the person copies it out of the notice.
copy = File.join(folder, 'clipboard.tcl')
File.write(copy, "wm withdraw .\nputs [clipboard get]\nexit\n")
told = run.until_true(10) do
  OwnDisplay.keys('ctrl+a', 'ctrl+c')
  text = IO.popen(['wish', copy], err: File::NULL, &:read)
  text.include?('VistrelStudio') && text
end
check(told, 'the notice can be copied')
check(told.include?("VistrelStudio ended unexpectedly (process #{pid})"), "it says the studio ended: #{told}")
check(told.include?("its log is #{log}"), "it names the studio's log: #{told}")
report = told[/Its crash report is (\S+)\.$/, 1]
check(report && File.dirname(report) == reports && File.basename(report).include?("_#{pid}") && File.file?(report),
      "it names the crash report written in #{reports}: #{told} (#{Dir.children(reports) rescue []})")

answer = Thread.new do
  run.answer_window('Save Changes') && OwnDisplay.keys('Return') && run.answer_file_dialog('Save Model', kept)
end
check(run.answer_window('VistrelStudio Ended') && OwnDisplay.keys('Return'), 'the person closes the notice')
ended = run.ended
check(ended && answer.value, "the host asks to save the changes and ends: #{run.said}")
check(ended[1].exitstatus == 1, "it ends with 1: #{ended[1].inspect}")
pages = JSON.parse(File.read(kept)).dig('extras', 'vistrel', 'pages').map { |page| page['name'] }
check(pages == ['Corner'], "the kept document holds the view: #{pages}")
puts 'PASSED'
