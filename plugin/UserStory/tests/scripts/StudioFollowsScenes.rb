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

# The groups' paint in the render view (the screen below its top quarter, where the window's
# toolbar is), read from the X server's screen: the runs of adjacent screen columns that hold
# paint, left to right, each as [first column, last column, paint pixels]. The groups stand side
# by side, so each one drawn is a run of its own; runs of a few pixels (the status display's
# glyphs) are no group.
GROUP_PIXELS = 100
def paint_runs
  shot = File.join(File.dirname(LOG), 'screen.ppm')
  return [] unless system('import', '-window', 'root', '-depth', '8', shot)

  data = File.binread(shot)
  header = data.match(/\AP6\s+(\d+)\s+(\d+)\s+255\s/)
  return [] unless header

  width = header[1].to_i
  height = header[2].to_i
  pixels = data.byteslice(header[0].bytesize..).unpack('C*')
  columns = Array.new(width, 0)
  ((height / 4)...height).each do |y|
    width.times do |x|
      r, g, b = pixels[3 * (y * width + x), 3]
      columns[x] += 1 if r && r > g + 50 && r > b + 70
    end
  end
  runs = []
  columns.each_with_index do |count, x|
    next if count.zero?

    if runs.last && runs.last[1] == x - 1
      runs.last[1] = x
      runs.last[2] += count
    else
      runs << [x, x, count]
    end
  end
  runs.select { |run| run[2] >= GROUP_PIXELS }
end

# How many times the renderer has switched in a committed world update (each time it logs so).
def switched_in = log_text.scan('World update switched in').length

# Once the renderer has switched in the world updates the studio took (until then the loading
# screen may cover the view), the groups' runs when the picture shows `count` groups and has
# settled (two readings 0.3 s apart find the same runs, their pixels within 3 %), or the last
# runs read.
def settled_groups(count, updates, bound = 20)
  UI.run_until(bound) { switched_in >= updates }
  before = paint_runs
  deadline = Time.now + bound
  while Time.now < deadline
    UI.run_until(0.3) { false }
    now = paint_runs
    same = now.length == before.length &&
           now.zip(before).all? { |a, b| (a[0] - b[0]).abs <= 2 && (a[2] - b[2]).abs <= a[2] * 0.03 }
    return now if same && now.length == count

    before = now
  end
  before
end

model = Sketchup.active_model
ScenarioModels.simple(model, painted: true)
load_plugin
check(UI.run_until(30) { log_text.include?('Host: SketchUp') }, "the studio connected: #{log_text}")
seen = take(%w[ViewManagementVISTREL::addView ViewManagementVISTREL::addView ViewManagementVISTREL::addView
               ViewManagementVISTREL::selectView], 0, 'the scenes were announced as the plug-in started')
command('StartVistrelCommand').invoke
seen = take(%w[WindowManagement::openMainView VistrelWorldApi::BeginUpdateWorld], seen, 'the model is rendered')
seen = take(%w[VistrelWorldApi::EndUpdateWorld ViewManagementVISTREL::syncCameraPose
               ViewManagementVISTREL::syncCameraProjection ViewManagementVISTREL::syncSunPosition], seen,
            'the whole world arrived, then the camera and the sun')

updates = log_text.scan(/Received: VistrelWorldApi::UpdateWorld/).length
drawn = settled_groups(3, updates)
check(drawn.length == 3, "the three groups are drawn side by side: #{drawn.inspect}")
model.pages.selected_page = model.pages[0]
seen = take(%w[VistrelWorldApi::BeginUpdateWorld VistrelWorldApi::RemoveModelInstance VistrelWorldApi::RemoveModel
               VistrelWorldApi::UpdateWorld VistrelWorldApi::EndUpdateWorld ViewManagementVISTREL::selectView],
            seen, 'the hidden group left the world')
# The scene keeps the host's camera: the first group's place is left empty, the other two are
# drawn where they were, as wide as before (not as many pixels: the smoothing of their edges, a
# row of these thin slivers, varies with the renderer's load). The view is shaded at half the
# window's size: an edge that moves by a shaded pixel moves by two in the window.
updates = log_text.scan(/Received: VistrelWorldApi::UpdateWorld/).length
left = settled_groups(2, updates)
kept = left.length == 2 && left.zip(drawn.drop(1)).all? do |now, was|
  (now[0] - was[0]).abs <= 6 && (now[1] - was[1]).abs <= 6
end
check(kept, "the first group no longer drawn, the others as they were: #{drawn.inspect}, then #{left.inspect}")
puts "The groups' paint (first column, last column, pixels): #{drawn.inspect}, then #{left.inspect}"

model.pages.selected_page = model.pages.add('Test View')
seen = take(%w[ViewManagementVISTREL::addView ViewManagementVISTREL::selectView], seen, 'the new scene was announced')
check(log_text.include?('"Name": "Test View"'), 'the announced view carries its name')
model.pages.erase(model.pages.selected_page)
take(%w[ViewManagementVISTREL::deleteView], seen, 'the erased scene was withdrawn')

check(!log_text.include?('[Critical]') && !log_text.include?('[Error]'), "the studio logged no error:\n#{log_text}")
Sketchup.quit
check(UI.run_until(15) { received.include?('WindowManagement::close') }, 'the studio was asked to close')
puts 'PASSED'
