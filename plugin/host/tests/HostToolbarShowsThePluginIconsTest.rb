# The plug-in's toolbar in the stand-in host's window, on an X display of the test's own that
# openbox manages: once the plug-in has loaded, each of its buttons shows the command's icon above
# its label, as a person sees it. Checked by the screen's pixels inside each button: the icons are
# drawn in colour, while the host's buttons and their labels are shades of grey, so a button
# without its icon (text only) holds no coloured pixel at all. The switches are greyed before the
# start: Tk draws their icons stippled, which leaves fewer coloured pixels.

require_relative '../sketchup'
require_relative 'own_display'

ENOUGH = 16 # coloured pixels in a button: a stippled icon leaves about 35

def check(condition, message)
  return if condition

  warn "FAILED: #{message}"
  exit 1
end

# The screen's pixels inside the rectangle [x, y, width, height] whose channels differ by at
# least 64 levels: coloured, not grey.
def coloured_pixels(place)
  x, y, width, height = place
  bytes = IO.popen(['import', '-window', 'root', '-crop', "#{width}x#{height}+#{x}+#{y}", '-depth', '8', 'rgb:-'],
                   err: File::NULL, &:read).b
  bytes.unpack('C*').each_slice(3).count { |pixel| pixel.max - pixel.min >= 64 }
end

# What the plug-in tests' peer, standing in for the application, reports seeing.
def report_lines
  report = ENV.fetch('VISTREL_PLUGIN_TEST_REPORT')
  File.exist?(report) ? File.readlines(report, chomp: true) : []
end

# Wide enough for the whole toolbar.
OwnDisplay.start(width: 1920, height: 1080)
ENV['VISTREL_HOST_WINDOW'] = '1'
loader = File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb')
Sketchup.register_extension('Vistrel For SketchUp', loader)
$LOAD_PATH.unshift(ENV.fetch('VISTREL_PLUGIN_BINARY_DIR'))
File.delete(ENV['VISTREL_PLUGIN_TEST_REPORT']) if File.exist?(ENV['VISTREL_PLUGIN_TEST_REPORT'])
require loader
check(UI.run_until(30) { report_lines.any? { |line| line.start_with?('handshake') } }, 'the application answered')
window = UI.host_window
check(window&.open?, 'the plug-in showing its toolbar opens the host window')
check(UI.run_until(30) { window.placed? }, 'the host window shows the toolbar')

toolbar = UI.toolbars.find { |t| t.name == 'Vistrel' }
buttons = toolbar.items.grep(UI::Command).to_h do |command|
  [Vistrel::COMMANDS.key(command), window.places[window.commands.index(command)]]
end
check(buttons.length == 11 && buttons.values.all?, "a button for each of the eleven commands: #{buttons.inspect}")
# The window is on the screen once placed; its buttons are drawn at the next idle turn of Tk.
counts = {}
UI.run_until(30) do
  counts = buttons.transform_values { |place| coloured_pixels(place) }
  counts.values.all? { |count| count >= ENOUGH }
end
check(counts.values.all? { |count| count >= ENOUGH }, "each button shows its icon (coloured pixels): #{counts.inspect}")

# The host quits: the plug-in closes its application (the test's peer), which reports it.
Sketchup.quit
check(UI.run_until(30) { report_lines.include?('closed') }, "the application closed: #{report_lines.inspect}")
puts 'PASSED'
