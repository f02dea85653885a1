# The scenes of the scenario models across real processes: the plug-in in the stand-in host
# renders the simple model in VistrelStudio; selecting a scene that hides a group takes the
# group's instance out of the studio's world and the renderer stops drawing it, and a scene added
# and erased in the host is announced to the studio's views and withdrawn again. Read from the
# studio's log, in which its end of the link writes every task it takes, and from the screen.

require_relative ENV.fetch('VISTREL_HOST_DIR') + '/sketchup'
require_relative File.join(ENV.fetch('VISTREL_PLUGIN_SOURCE_DIR'), 'tests/scripts/PluginTestSupport')
require_relative 'ScenarioModels'
include PluginTestSupport

LOG = ENV.fetch('VISTREL_LOG_PATH')
File.delete(LOG) if File.exist?(LOG)

def log_text = File.exist?(LOG) ? File.read(LOG) : ''
# The tasks the studio took, but for the progress display's.
def received = log_text.lines.grep(/Received: /).map { |l| l[/Received: ([^(]*)/, 1] }.grep_v(/^ProgressInfo::/)

# Waits until the studio has taken these tasks, one after the other, after the first `from` it
# took; gives how many it had taken up to the last of them.
def take(names, from, what)
  at = nil
  UI.run_until(30) { at = received.drop(from).each_cons(names.length).find_index(names) }
  check(at, "#{what}: the studio took #{names.inspect}; it took #{received.drop(from).inspect}")
  from + at + names.length
end

# The pixels of the groups' paint in the render view (the screen below its top quarter, where
# the window's toolbar is), read from the X server's screen.
def painted_pixels
  shot = File.join(File.dirname(LOG), 'screen.ppm')
  return 0 unless system('import', '-window', 'root', '-depth', '8', shot)

  data = File.binread(shot)
  header = data.match(/\AP6\s+(\d+)\s+(\d+)\s+255\s/)
  return 0 unless header

  width = header[1].to_i
  pixels = data.byteslice(header[0].bytesize..).unpack('C*')
  first = width * (header[2].to_i / 4)
  (first...pixels.length / 3).count do |i|
    r, g, b = pixels[3 * i, 3]
    r > g + 50 && r > b + 70
  end
end

# The paint pixels once the picture has settled (two readings 0.3 s apart agree), or nil.
def settled_paint(bound = 20)
  before = painted_pixels
  deadline = Time.now + bound
  while Time.now < deadline
    UI.run_until(0.3) { false }
    now = painted_pixels
    return now if now.positive? && (now - before).abs <= now * 0.03

    before = now
  end
  nil
end

model = Sketchup.active_model
ScenarioModels.simple(model)
load_plugin
check(UI.run_until(30) { log_text.include?('Host: SketchUp') }, "the studio connected: #{log_text}")
command('Start').invoke
seen = take(%w[WindowManagement::openMainView VistrelSettingsApi::SetSettingsValue VistrelWorldApi::BeginUpdateWorld],
            0, 'the model is rendered')
seen = take(%w[VistrelWorldApi::EndUpdateWorld], seen, 'the whole world arrived')

painted = settled_paint
check(painted, 'the three groups are drawn')
model.pages.selected_page = model.pages[0]
seen = take(%w[VistrelWorldApi::BeginUpdateWorld VistrelWorldApi::RemoveModelInstance VistrelWorldApi::RemoveModel
               VistrelWorldApi::UpdateWorld VistrelWorldApi::EndUpdateWorld ViewManagementVISTREL::selectView],
            seen, 'the hidden group left the world')
# The renderer takes the difference a few frames later: first the paint must drop, then settle.
UI.run_until(10) { painted_pixels < painted * 0.8 }
left = settled_paint
check(left && left < painted * 0.8 && left > painted * 0.4,
      "one of three groups no longer drawn: #{painted} paint pixels, then #{left.inspect}")

model.pages.selected_page = model.pages.add('Test View')
seen = take(%w[ViewManagementVISTREL::addView ViewManagementVISTREL::syncSunPosition ViewManagementVISTREL::selectView],
            seen, 'the new scene was announced')
check(log_text.include?('"Name": "Test View"'), 'the announced view carries its name')
model.pages.erase(model.pages.selected_page)
take(%w[ViewManagementVISTREL::deleteView], seen, 'the erased scene was withdrawn')

check(!log_text.include?('[Critical]') && !log_text.include?('[Error]'), "the studio logged no error:\n#{log_text}")
Sketchup.quit
check(UI.run_until(15) { received.include?('WindowManagement::close') }, 'the studio was asked to close')
puts 'PASSED'
