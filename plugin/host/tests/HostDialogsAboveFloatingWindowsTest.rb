# The host's dialogs in front of windows that float above the others, as the studio's panels do
# beside the host, on an X display of the test's own that openbox manages: a panel kept above
# covers the screen, and the save dialog that Ctrl+S opens and a message box each come up above
# it, where a person sees them, and the box again when the panel is made active meanwhile; once
# they are answered the panel floats above the host again.
# Driven by real key events (xdotool), checked by the window manager's stacking order.

require_relative 'document_test_support'
require_relative 'own_display'

WAIT = 20
ENV['VISTREL_HOST_WINDOW'] = '1'
OwnDisplay.start(width: 1280, height: 800)
window = UI.open_host_window
check(window&.open? && UI.run_until(WAIT) { window.placed? }, 'the host window opens')
main = OwnDisplay.viewable_windows('SketchUp')
check(main.length == 1, "one host window on the screen: #{main.inspect}")

# The panel: a window over the whole screen that asks to be kept above the others.
folder = Dir.mktmpdir('host-dialogs-above-')
at_exit { FileUtils.rm_rf(folder) }
panel_script = File.join(folder, 'panel.tcl')
File.write(panel_script, "wm title . {Floating Panel}\nwm geometry . 1280x800+0+0\nwm attributes . -topmost 1\n")
panel_process = Process.spawn('wish', panel_script)
at_exit do
  Process.kill('TERM', panel_process)
  Process.wait(panel_process)
rescue SystemCallError
  nil
end
panel = nil
check(UI.run_until(WAIT) { (panel = OwnDisplay.viewable_windows('Floating Panel').first) }, 'the panel shows')
above = ->(upper, lower) { OwnDisplay.stacking.index(upper).to_i > OwnDisplay.stacking.index(lower).to_i }
check(UI.run_until(WAIT) { above.call(panel, main.first) }, "the panel floats above the host: #{OwnDisplay.stacking}")

# What a person sees while the host waits in a dialog: a thread of the test's own looks (the host
# waits in the dialog on this one), notes the stacking and answers with the key. The window
# manager stacks a new window after it shows it, and the host raises its dialog after that: the
# stacking noted is the first that has the dialog above `lower`, or the last one looked at.
def answer_in_front(windows, lower, key, &found)
  Thread.new do
    dialog = nil
    (WAIT * 20).times do
      break if (dialog = windows.call.first)

      sleep 0.05
    end
    stacking = OwnDisplay.stacking
    (WAIT * 20).times do
      break if dialog.nil? || stacking.index(dialog).to_i > stacking.index(lower).to_i

      sleep 0.05
      stacking = OwnDisplay.stacking
    end
    OwnDisplay.activate(dialog) if dialog
    OwnDisplay.keys(key)
    found.call(dialog, stacking)
  end
end

# Ctrl+S on a model without a file asks where to keep it; Escape cancels.
seen = nil
looker = answer_in_front(-> { OwnDisplay.viewable_windows('Save Model') }, panel, 'Escape') { |*found| seen = found }
OwnDisplay.activate(main.first)
OwnDisplay.keys('ctrl+s')
check(UI.run_until(WAIT) { !looker.alive? }, 'Ctrl+S asks where to save')
dialog, stacking = seen
check(dialog, 'a save dialog showed')
check(stacking.index(dialog).to_i > stacking.index(panel).to_i, "the save dialog is above the panel: #{stacking}")
check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('Save Model').empty? }, 'Escape takes the dialog away')
check(UI.run_until(WAIT) { above.call(panel, main.first) }, "the panel floats above the host again: #{OwnDisplay.stacking}")

# A message of the host while the panel has the keyboard (the window manager keeps a new window
# of another program below the active one): its box comes up above the panel, and Return closes it.
OwnDisplay.activate(panel)
UI.messagebox('The model could not be opened.')
box = nil
check(UI.run_until(WAIT) { (box = (OwnDisplay.viewable_windows('SketchUp') - main).first) }, 'a message box shows')
check(UI.run_until(WAIT) { above.call(box, panel) }, "the message box is above the panel: #{OwnDisplay.stacking}")
# The panel made active meanwhile (the window manager raises it over the box, as it does a studio
# window that takes the focus when the studio's main window goes): the box comes up above it again.
OwnDisplay.activate(panel)
check(UI.run_until(WAIT) { above.call(box, panel) }, "the message box is above the panel again: #{OwnDisplay.stacking}")
OwnDisplay.activate(box)
OwnDisplay.keys('Return')
check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('SketchUp') == main }, 'OK closes the message box')
check(UI.run_until(WAIT) { above.call(panel, main.first) }, "the panel floats above the host again: #{OwnDisplay.stacking}")
puts 'PASSED'
