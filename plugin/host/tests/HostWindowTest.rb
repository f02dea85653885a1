# The stand-in host's window as a person uses it, on an X display of the test's own that openbox
# manages: the toolbar's buttons and the Extensions menu run the commands put into them (greyed
# ones do not run), a toolbar item added later gets its button, a message box comes up in front
# and its OK closes it, and closing the window quits the host. Driven by real pointer and key
# events (xdotool), checked by what the host ran and which windows the X server shows.

require_relative '../sketchup'
require_relative 'own_display'

def check(condition, message)
  return if condition

  warn "FAILED: #{message}"
  exit 1
end

OwnDisplay.start(width: 1280, height: 800)
ENV['VISTREL_HOST_WINDOW'] = '1'

ran = []
states = { 'Start' => 0, 'Greyed' => 1, 'Checked' => 8, 'Later' => 0 }
commands = states.to_h do |title, state|
  command = UI::Command.new(title) { ran << title }
  command.status_bar_text = "What #{title} does"
  command.set_validation_proc { states[title] }
  [title, command]
end
toolbar = UI::Toolbar.new('Vistrel')
submenu = UI.menu('Extensions').add_submenu('Vistrel')
%w[Start Greyed Checked].each do |title|
  toolbar.add_item(commands[title])
  submenu.add_item(commands[title])
end
toolbar.show
window = UI.host_window
check(window&.open?, 'showing a toolbar opens the host window')
check(UI.run_until(20) { window.placed? }, 'the host window shows its toolbar')
main = OwnDisplay.viewable_windows('SketchUp')
check(main.length == 1, "one host window on the screen: #{main.inspect}")
button = ->(title) { window.places[window.commands.index(commands[title])] }

# Each button, clicked: the enabled and the checked command run, the greyed one does not.
[%w[Start Start], ['Greyed', nil], %w[Checked Checked]].each do |title, runs|
  ran.clear
  check(button.call(title), "a button for #{title}: #{window.places.inspect}")
  OwnDisplay.click(button.call(title))
  UI.run_until(runs ? 10 : 1) { !ran.empty? }
  check(ran == [runs].compact, "clicking #{title} ran #{ran.inspect}")
end

# A command the plug-in adds to the toolbar later (as it does once a hidden command shows) gets a
# button of its own in the window.
toolbar.add_item(commands['Later'])
check(UI.run_until(20) { window.placed? && button.call('Later') }, 'the later command has a button')
ran.clear
OwnDisplay.click(button.call('Later'))
check(UI.run_until(10) { ran == ['Later'] }, "clicking the later button ran #{ran.inspect}")

# The menu, with the keyboard: F10 opens the host's File menu, Right twice walks past Edit to
# Extensions, Right again its Vistrel submenu on its first entry; Down passes over the greyed
# entry to the checked command's.
ran.clear
OwnDisplay.activate(main.first)
OwnDisplay.keys('F10')
check(UI.run_until(10) { window.shown_menus.include?('File') }, 'F10 opens the File menu')
OwnDisplay.keys('Right', 'Right')
check(UI.run_until(10) { window.shown_menus.include?('Extensions') }, 'Right twice opens the Extensions menu')
OwnDisplay.keys('Right')
check(UI.run_until(10) { window.shown_menus.include?('Extensions/Vistrel') }, 'Right opens its Vistrel menu')
OwnDisplay.keys('Down', 'Return')
check(UI.run_until(10) { ran == ['Checked'] }, "the menu's entry after the greyed one ran #{ran.inspect}")

# A message box comes up in front of the host window, and its OK (the Return key) closes it.
UI.messagebox('Vistrel could not start: no link')
box = nil
check(UI.run_until(10) { (box = (OwnDisplay.viewable_windows('SketchUp') - main).first) }, 'a message box shows')
check(UI.run_until(10) { OwnDisplay.active_window == box }, "the message box is in front: #{OwnDisplay.active_window}")
OwnDisplay.keys('Return')
check(UI.run_until(10) { OwnDisplay.viewable_windows('SketchUp') == main }, 'OK closes the message box')

# Closing the window, as the window manager's close does (Alt+F4 in openbox), quits the host.
OwnDisplay.activate(main.first)
OwnDisplay.keys('alt+F4')
check(UI.run_until(10) { Sketchup.quit? }, 'closing the host window quits the host')
puts 'PASSED'
