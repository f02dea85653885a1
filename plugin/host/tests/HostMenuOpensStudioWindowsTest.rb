# The host's window as a person uses it with the real plug-in and VistrelStudio, on an X display
# of the test's own that openbox manages: the Start button starts the studio, and each of the
# plug-in's window commands, clicked in the host's toolbar, opens its studio window in front of
# the others. The last one is run from the host's Extensions menu with the keyboard. The
# installation has no address for the maker's services (the build's placeholder hosts): the
# windows that need them say so in front, with an OK that the Return key reaches. The studio's
# test automation socket reads what its windows show and types into the feedback form.

require 'fileutils'
require 'socket'
require 'tmpdir'
require_relative '../sketchup'
require_relative 'own_display'

def check(condition, message)
  return if condition

  warn "FAILED: #{message}"
  warn "windows on the screen:\n#{IO.popen(%w[xwininfo -root -tree], err: File::NULL, &:read).lines.grep(/"/).join}"
  log = ENV.fetch('VISTREL_LOG_PATH')
  warn File.readlines(log).last(40).join if File.exist?(log)
  exit 1
end

# The plug-in's commands (by their ids) and the title of the studio window each opens.
WINDOWS = [['OpenCustomObjectsWindowCommand', 'Vistrel Lights'],
           ['OpenAssetLibraryBrowserCommand', 'Vistrel Asset Library'],
           ['OpenMaterialEditorCommand', 'Vistrel Material Editor'],
           ['OpenUploadsManagerCommand', 'Manage Uploads'],
           ['OpenGeneralSettingsCommand', 'General Settings'],
           ['OpenFeedbackCommand', 'Feedback']].freeze
ABOUT = 'About Vistrel'
# What the windows that need the maker's services tell when they are opened without them.
TOLD = { 'OpenUploadsManagerCommand' => 'Uploads need the maker\'s web services',
         'OpenFeedbackCommand' => 'Your feedback cannot be sent from this installation' }.freeze
WAIT = 60

OwnDisplay.start
ENV['VISTREL_HOST_WINDOW'] = '1'
AUTOMATION = Dir.mktmpdir('vistrel-automation-')
at_exit { FileUtils.rm_rf(AUTOMATION) }
ENV['VISTREL_TEST_AUTOMATION'] = AUTOMATION

# One line to the studio's automation socket and its answer.
def studio(line)
  @studio ||= UNIXSocket.new(File.join(AUTOMATION, 'automation.socket'))
  @studio.puts(line)
  @studio.gets&.chomp
end
File.delete(ENV['VISTREL_LOG_PATH']) if File.exist?(ENV['VISTREL_LOG_PATH'])

model = Sketchup.active_model
model.entities.add_face([-500, -500, 0], [500, -500, 0], [500, 500, 0], [-500, 500, 0])
Sketchup.register_extension('Vistrel For SketchUp', File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb'))
$LOAD_PATH.unshift(ENV.fetch('VISTREL_PLUGIN_BINARY_DIR'))
require File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb')
check(UI.messages.empty?, "the plug-in started without a message: #{UI.messages.inspect}")

window = UI.host_window
check(window && UI.run_until(20) { window.placed? }, 'the plug-in\'s toolbar shows in the host window')
toolbar = UI.toolbars.find { |t| t.name == 'Vistrel' }
button = lambda do |id|
  command = Vistrel::COMMANDS[id]
  check(command && toolbar.items.include?(command), "a toolbar command #{id}")
  window.places[window.commands.index(command)]
end
running = -> { Vistrel::COMMANDS.fetch('EnableOrDisableLiveUpdatesCommand').state == 8 }

# Before the start the window commands have nobody to open them: the person starts the studio.
OwnDisplay.click(button.call('StartVistrelCommand'))
main_window = -> { OwnDisplay.viewable_windows(pattern: ' - Vistrel$') }
check(UI.run_until(WAIT) { running.call && !main_window.call.empty? },
      "the Start button starts the studio and its main window shows (live updates #{running.call})")
# The tips show at every start, above the main window and in front; on a loaded machine they come
# some seconds after it. A person closes them (Escape) before going on.
tips_shown = UI.run_until(WAIT) { !OwnDisplay.viewable_windows('How To Get Started').empty? }
check(tips_shown, 'the tips show at the start')
tips = OwnDisplay.viewable_windows('How To Get Started').first
if tips
  OwnDisplay.activate(tips)
  OwnDisplay.keys('Escape')
  check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('How To Get Started').empty? }, 'Escape closes the tips')
end

# Shown and in front: mapped on the screen and the window manager's active window.
# With `front: false` the window only needs to be shown (a box that it opened is in front).
opened = lambda do |title, front: true|
  UI.run_until(WAIT) do
    shown = OwnDisplay.viewable_windows(title)
    !shown.empty? && (!front || shown.include?(OwnDisplay.active_window))
  end
end
# The studio's windows float above the host's, as its panels do beside the CAD host: a person
# closes each (Alt+F4, openbox's close) and brings the host window to the front before reaching
# its next button.
host = OwnDisplay.viewable_windows('SketchUp').first
WINDOWS.each do |command, title|
  OwnDisplay.activate(host)
  OwnDisplay.click(button.call(command))
  told = TOLD[command]
  check(opened.call(title, front: told.nil?),
        "#{command} opens '#{title}' in front (active #{OwnDisplay.active_window}, " \
        "shown #{OwnDisplay.viewable_windows(title).inspect})")
  # The feedback form tells only once a person sends what they wrote.
  if command == 'OpenFeedbackCommand'
    { 'name' => 'Ann', 'from' => 'ann@example.org', 'subject' => 'Lights' }.each do |field, text|
      check(studio("type Feedback/#{field} #{text}") == 'OK', "typing into the feedback form's #{field}")
    end
    check(studio('click-to-open Feedback/sendButton') == 'OK', 'the feedback form sends')
  end
  if told
    box = nil
    check(UI.run_until(WAIT) { (box = OwnDisplay.viewable_windows('Error').first) && OwnDisplay.active_window == box },
          "#{command}: a box in front tells why (active #{OwnDisplay.active_window})")
    text = studio('texts MessageBox')
    check(text.include?(told) && !text.match?(/not found|proxy/), "#{command}: the box says why: #{text}")
    OwnDisplay.keys('Return')
    check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('Error').empty? }, "#{command}: OK closes the box")
    OwnDisplay.activate(OwnDisplay.viewable_windows(title).first)
  end
  OwnDisplay.keys('alt+F4')
  check(UI.run_until(WAIT) { OwnDisplay.viewable_windows(title).empty? }, "Alt+F4 closes '#{title}'")
end

# About, from the Extensions menu: F10 opens the host's File menu, Right twice walks past Edit to
# Extensions, Right again its Vistrel submenu on its first entry (Start Vistrel); About is the
# last entry, one Up away.
OwnDisplay.activate(host)
OwnDisplay.keys('F10')
check(UI.run_until(10) { window.shown_menus.include?('File') }, 'F10 opens the File menu')
OwnDisplay.keys('Right', 'Right')
check(UI.run_until(10) { window.shown_menus.include?('Extensions') }, 'Right twice opens the Extensions menu')
OwnDisplay.keys('Right')
check(UI.run_until(10) { window.shown_menus.include?('Extensions/Vistrel') }, 'Right opens the Vistrel menu')
OwnDisplay.keys('Up', 'Return')
check(opened.call(ABOUT), "the menu's About opens '#{ABOUT}' in front")

# The visual settings stay in front of the maximised main window while a person works in it and
# in the host's window: the main window maximised with a double click on its title bar (the tips
# were closed at the start), the visual settings opened with the main window's toolbar button,
# then clicks in the main window (its toolbar) after one in the host's.
main = main_window.call.first
geometry = lambda do |window|
  info = IO.popen(['xwininfo', '-id', window.to_s], &:read)
  %w[X Y].map { |a| info[/Absolute upper-left #{a}:\s+(-?\d+)/, 1].to_i } + %w[Width Height].map { |a| info[/#{a}:\s+(\d+)/, 1].to_i }
end
x, y, width, = geometry.call(main)
system('xdotool', 'mousemove', (x + width / 2).to_s, (y - 10).to_s, 'click', '--repeat', '2', '1')
check(UI.run_until(WAIT) { geometry.call(main)[2] > 1800 }, "a double click on its title maximises the main window: #{geometry.call(main)}")
check(studio('click MainView/visualSettingsButton') == 'OK', 'the visual settings button')
settings = nil
check(UI.run_until(WAIT) { (settings = OwnDisplay.viewable_windows('Visual Settings').first) }, 'the visual settings show')
above = -> { OwnDisplay.stacking.index(settings).to_i > OwnDisplay.stacking.index(main).to_i }
check(UI.run_until(WAIT) { above.call }, 'the visual settings open above the main window')
# An empty stretch of the main window's toolbar, between its middle button and its right ones,
# beside the host's window.
mx, my, mw, = geometry.call(main)
outside = [mx + mw * 49 / 64, my + 20]
[host, main].each do |clicked|
  OwnDisplay.activate(host) if clicked == host
  OwnDisplay.click([outside[0], outside[1], 0, 0])
  check(UI.run_until(WAIT) { OwnDisplay.active_window == main }, 'a click in the main window activates it')
  check(UI.run_until(WAIT) { above.call && OwnDisplay.viewable_windows('Visual Settings').include?(settings) },
        "the visual settings stay above the maximised main window: #{OwnDisplay.stacking.inspect}")
end

# The studio is the host's child: it has ended once no process of that name has this parent.
def studio_running?
  Dir.glob('/proc/[0-9]*/stat').any? do |stat|
    text = File.read(stat)
    fields = text[(text.rindex(')') + 2)..].split
    text.include?('(VistrelStudio)') && fields[1].to_i == Process.pid && fields[0] != 'Z'
  rescue SystemCallError
    false
  end
end

Sketchup.quit
check(UI.run_until(WAIT) { main_window.call.empty? && !studio_running? }, 'the studio closes with the host')
puts 'PASSED'
