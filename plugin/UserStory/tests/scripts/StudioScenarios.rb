# The in-host scenarios with the built VistrelStudio on the other end of the link instead of the
# scenario player: the plug-in in the stand-in host starts the studio as it does for a designer,
# and each scenario of a group makes its changes in the host and checks, in order, the messages
# the studio took from the plug-in and those it sent, with the payload fields the scenario
# compares. Read from the studio's log, in which its end of the link writes every message it
# takes ("Received: ") and sends ("Send: ") with its payload.
#
# Where the player acts as the application, the studio does so itself: it answers the plug-in's
# request for a default preset with a preset of its own and makes it current, and the host's model
# is checked to keep that preset as its active one. The plug-in names the preset back on its next
# tick unless the studio's naming has reached it by then: usually it has, and the studio is told
# nothing; on a loaded machine it may not have, and the studio is told it once more (which changes
# nothing there). The plug-in's own trace says which: once it has taken the studio's naming, the
# studio is expected to receive the preset's name back exactly when the plug-in sent it. The
# messages of the materials editor and of the progress display, which the player does not play,
# are passed over; so is the studio's own first message (the folder of imported textures, to the
# materials editor).
#
#   ruby StudioScenarios.rb [--tick-between-messages] <group> [scenario...]
#     the group's filter word; the scenarios of it to run (all, in the group's order, when none);
#     with --tick-between-messages, the host's next tick comes between any two of the studio's
#     messages, as on a loaded machine it may (so the plug-in always names the preset back)

require_relative ENV.fetch('VISTREL_HOST_DIR') + '/sketchup'
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'console')
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'tests', 'host_ticks')
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'tests', 'own_display')
require_relative File.join(ENV.fetch('VISTREL_PLUGIN_SOURCE_DIR'), 'tests/scripts/PluginTestSupport')
require_relative 'ScenarioModels'
require 'fileutils'
require 'json'
include PluginTestSupport

# The studio runs as on a person's desktop: on an X server of this test's own, managed by
# openbox; offscreen only where no X server can be started.
begin
  OwnDisplay.start
  ENV['QT_QPA_PLATFORM'] = 'xcb'
rescue StandardError => e
  warn "StudioScenarios: no desktop of its own (#{e.message}); the studio runs offscreen"
end

LOG = ENV.fetch('VISTREL_LOG_PATH')
File.delete(LOG) if File.exist?(LOG)
WAIT = 20
# What the plug-in prints, kept in a file as well as shown: its account of what it sent and took.
PLUGIN_LOG = File.join(File.dirname(LOG), 'plugin.log')
Sketchup::RubyConsole.install(PLUGIN_LOG, everything: true)

# The studio draws a small picture with a small sky and small shadows: the scenarios look at its
# messages only (its start-up files in the test's home, which the renderer reads before its first
# frame and after its own).
studio_data = File.join(ENV.fetch('HOME'), '.local', 'share', 'Vistrel')
FileUtils.mkdir_p(studio_data)
%w[userPre.cfg userPost.cfg].each do |file|
  File.write(File.join(studio_data, file), "r_renderingResolution 160 120\nr_sunShadowResolution 128\ncu_genRes 64\n")
end

# What the player does not play.
UNPLAYED = /\A(ProgressInfo|MaterialsVISTREL|MaterialsPLUGIN)::/

def log_text = File.exist?(LOG) ? File.read(LOG) : ''
def plugin_lines = File.exist?(PLUGIN_LOG) ? File.readlines(PLUGIN_LOG, chomp: true) : []

# The messages in the log, in order: [direction ('Received' or 'Send'), name, payload text or nil].
def traffic
  messages = []
  log_text.each_line do |line|
    if (m = line.match(/\[CommLayer\]\s+(Send|Received): ([^(\n]*)\(/))
      messages << [m[1], m[2], nil]
    elsif line.match?(/\A\d{4}-\d\d-\d\dT/)
      messages << nil
    elsif messages.last
      messages.last[2] = (messages.last[2] || +'') << line
    end
  end
  messages.compact.reject { |_, name, _| name.match?(UNPLAYED) }
end

# Empty when `received` holds every field of the pattern `expected` (at any depth, numbers by
# value), else the first difference.
def payload_compare(expected, received)
  expected.keys.sort.each do |key|
    return "Payload missing field #{key}" unless received.is_a?(Hash) && received.key?(key)

    value = expected[key]
    if value.is_a?(Hash)
      difference = payload_compare(value, received[key])
      return difference unless difference.empty?
    elsif value != received[key] || value.is_a?(String) != received[key].is_a?(String)
      return "#{key}: #{value.to_json} vs #{key}: #{received[key].to_json}"
    end
  end
  ''
end

# The studio's messages in one direction, each taken once, in order. A scenario begins with
# what arrived after the last one ended (as the player drops what a scenario left).
class Messages
  def initialize(direction)
    @direction = direction
    @taken = 0
  end

  def all = traffic.select { |d, _, _| d == @direction }
  def drop_rest = (@taken = all.length)

  # Whether the message's payload is whole JSON: the studio may still be writing its lines.
  def self.whole?(message)
    JSON.parse(message[2].to_s.strip)
    true
  rescue JSON::ParserError
    false
  end

  # Waits for the next message (with a pattern, until its payload is written whole); checks its
  # name and the payload pattern (a JSON text) if given.
  def expect(name, pattern = nil)
    message = nil
    UI.run_until(WAIT) do
      message = all[@taken]
      message && (pattern.nil? || message[1] != name || Messages.whole?(message))
    end
    return "No #{@direction.downcase} message but '#{name}' expected" unless message

    @taken += 1
    return "Wrong #{@direction.downcase} message: #{message[1]} instead of #{name}" unless message[1] == name
    return '' unless pattern

    payload = message[2].to_s.strip
    received = begin
      JSON.parse(payload)
    rescue JSON::ParserError
      return "#{name}: the payload is no JSON: #{payload}"
    end
    difference = payload_compare(JSON.parse(pattern), received)
    difference.empty? ? '' : "#{name}: expected #{pattern}, received #{payload}: #{difference}"
  end
end

INCOME = Messages.new('Received')
OUTCOME = Messages.new('Send')

def value_member(key, value) = { 'value0' => { key => value } }.to_json

def sun_position(data) = { 'value0' => { 'VisualParams' => { 'sunPosition' => { 'index' => 1, 'data' => data } } } }.to_json

def model = Sketchup.active_model
def selected_page = model.pages.selected_page

FULL_WORLD = %w[VistrelWorldApi::BeginUpdateWorld VistrelWorldApi::ClearWorld VistrelWorldApi::AddMaterial
                VistrelWorldApi::CreateModelFromGeometry VistrelWorldApi::AddModelInstance
                VistrelWorldApi::CreateModelFromGeometry VistrelWorldApi::AddModelInstance
                VistrelWorldApi::CreateModelFromGeometry VistrelWorldApi::AddModelInstance
                VistrelWorldApi::UpdateWorld VistrelWorldApi::EndUpdateWorld].freeze

# The preset that the studio made when the plug-in asked for one is kept in the host's model,
# as its active preset.
def studio_preset_kept?
  sent = OUTCOME.all.reverse.find { |_, name, _| name == 'ViewManagementPLUGIN::addPreset' } or return false
  id = JSON.parse(sent[2]).dig('value0', 'id')
  settings = model.attribute_dictionary('Vistrel.EmbeddedSettings') or return false
  active = settings[ScenarioModels::ACTIVE_PRESET_KEY] or return false
  settings[id] && JSON.parse(active).dig('Settings', 'Settings', 'ActivePresetSetting', 'Value') == id
end

# The id of the default preset that the studio made when the plug-in asked for one; nil while the
# studio's log does not hold it whole.
def studio_preset_id
  sent = OUTCOME.all.find { |_, name, _| name == 'ViewManagementPLUGIN::addPreset' } or return nil
  JSON.parse(sent[2].to_s).dig('value0', 'id')
rescue JSON::ParserError
  nil
end

# The plug-in's trace since it asked for the default preset, in which it has taken the studio's
# naming of the preset; nil before it has.
def plugin_trace_after_studio_naming
  id = studio_preset_id or return nil
  lines = plugin_lines
  asked = lines.index { |line| line.end_with?('Send: ViewManagementVISTREL::createDefaultPreset()') } or return nil
  took = lines.index { |line| line.end_with?("syncPreset recieved : #{id}") } or return nil
  lines[asked..took]
end

# Whether the plug-in named the studio's default preset back (before the studio's own naming had
# reached it).
def plugin_named_preset_back?
  naming = "Send: ViewManagementVISTREL::syncPreset(#{studio_preset_id})"
  plugin_trace_after_studio_naming.any? { |line| line.end_with?(naming) }
end

# A scenario's steps: [:in, name, pattern, expected?], [:out, name, pattern], [:host, what, test]
# (waits until the host's model passes the test) or a block acting on the host. A pattern may be a
# block that gives it once the step comes; an :in step with `expected?` is taken only when that
# block answers true. The plug-in reports the model as it starts, before the Start command.
START = [-> { command('StartVistrelCommand').invoke }].freeze
LOAD_EMPTY = %w[ViewManagementVISTREL::clear ViewManagementVISTREL::addDocument ViewManagementVISTREL::selectDocument
                ViewManagementVISTREL::syncCameraPose ViewManagementVISTREL::syncCameraProjection
                ViewManagementVISTREL::createDefaultPreset].map { |n| [:in, n] } +
             [[:out, 'ViewManagementPLUGIN::addPreset'], [:out, 'ViewManagementPLUGIN::syncPreset'],
              [:host, "the plug-in took the studio's naming of its preset", -> { plugin_trace_after_studio_naming }],
              [:in, 'ViewManagementVISTREL::syncPreset', -> { { 'value0' => studio_preset_id }.to_json },
               -> { plugin_named_preset_back? }],
              [:host, "the studio's preset is the model's active one", -> { studio_preset_kept? }]]
LOAD_SIMPLE = [[:in, 'ViewManagementVISTREL::clear'],
               [:in, 'ViewManagementVISTREL::addDocument', value_member('Name', 'ViewAndPreset1')],
               [:in, 'ViewManagementVISTREL::selectDocument'], [:in, 'ViewManagementVISTREL::syncCameraPose'],
               [:in, 'ViewManagementVISTREL::syncCameraProjection']] +
              ScenarioModels::PRESET_IDS.map { |id| [:in, 'ViewManagementVISTREL::addPreset', value_member('id', id)] } +
              [[:in, 'ViewManagementVISTREL::syncPreset']] +
              (1..3).map { |i| [:in, 'ViewManagementVISTREL::addView', value_member('Name', "Scene #{i}")] } +
              [[:in, 'ViewManagementVISTREL::selectView']]
# The Start command: the main view and the whole world, the first time with the textured
# materials' update before the end.
RUN = START + (['WindowManagement::openMainView'] + FULL_WORLD[0..-2] +
               %w[VistrelWorldApi::UpdateWorld VistrelWorldApi::EndUpdateWorld]).map { |n| [:in, n] }
# What follows the first world: the host's camera, the model's sun and the viewport's shape.
AFTER_FIRST_WORLD = %w[ViewManagementVISTREL::syncCameraPose ViewManagementVISTREL::syncCameraProjection
                       ViewManagementVISTREL::syncSunPosition ViewManagementVISTREL::setViewPortAspectRatio]
                    .map { |n| [:in, n] }

def select_page(position) = -> { model.pages.selected_page = model.pages.to_a.fetch(position) }
def expect_in(*names) = names.map { |n| [:in, n] }

HIDDEN_OBJECTS =
  [select_page(0)] +
  expect_in('VistrelWorldApi::BeginUpdateWorld', 'VistrelWorldApi::RemoveModelInstance', 'VistrelWorldApi::RemoveModel',
            'VistrelWorldApi::UpdateWorld', 'VistrelWorldApi::EndUpdateWorld', 'ViewManagementVISTREL::selectView',
            'ViewManagementVISTREL::syncPreset') +
  [select_page(1)] +
  expect_in('VistrelWorldApi::BeginUpdateWorld', 'VistrelWorldApi::RemoveModelInstance',
            'VistrelWorldApi::CreateModelFromGeometry', 'VistrelWorldApi::AddModelInstance',
            'VistrelWorldApi::RemoveModel', 'VistrelWorldApi::UpdateWorld', 'VistrelWorldApi::EndUpdateWorld',
            'ViewManagementVISTREL::selectView', 'ViewManagementVISTREL::syncPreset') +
  [select_page(2)] +
  expect_in('VistrelWorldApi::BeginUpdateWorld', 'VistrelWorldApi::RemoveModelInstance',
            'VistrelWorldApi::RemoveModelInstance', 'VistrelWorldApi::CreateModelFromGeometry',
            'VistrelWorldApi::AddModelInstance', 'VistrelWorldApi::RemoveModel', 'VistrelWorldApi::RemoveModel',
            'VistrelWorldApi::UpdateWorld', 'VistrelWorldApi::EndUpdateWorld', 'ViewManagementVISTREL::selectView')

# A scene added and selected; the scenes' clean-up erases the selected one and waits for its
# withdrawal.
CREATE_VIEW = [lambda {
  model.options['PageOptions']['ShowTransition'] = false
  model.pages.selected_page = model.pages.add('Test View')
}] + expect_in('ViewManagementVISTREL::addView', 'ViewManagementVISTREL::selectView')
ERASE_VIEW = [-> { model.pages.erase(selected_page) }, [:in, 'ViewManagementVISTREL::deleteView']].freeze
# 1 September 2017 at noon, as the machine's zone reads it without daylight saving.
SHADOW_DATE = Time.local(2017, 9, 1, 12, 0, 0).to_i

VIEW_SCENARIOS = {
  'TestViewCreate' => CREATE_VIEW + ERASE_VIEW,
  'TestViewRename' => CREATE_VIEW + [-> { selected_page.name = 'Test View Renamed' },
                                     [:in, 'ViewManagementVISTREL::modifyView', value_member('Name', 'Test View Renamed')]] +
                      ERASE_VIEW,
  'TestViewCameraMode' => CREATE_VIEW + [lambda {
    model.active_view.camera.perspective = false
    selected_page.camera.perspective = false
    check(selected_page.update(Sketchup::PAGE_USE_ALL), "the scene's update succeeded")
  }, [:in, 'ViewManagementVISTREL::modifyView', { 'value0' => { 'VisualParams' => { 'camera' => { 'type' => 2 } } } }.to_json]] +
                          ERASE_VIEW,
  'TestViewShadow' => CREATE_VIEW +
                      [-> { selected_page.shadow_info['Latitude'] = 40.0 },
                       [:in, 'ViewManagementVISTREL::modifyView', sun_position('Latitude' => 40.0)],
                       -> { selected_page.shadow_info['Longitude'] = -105.0 },
                       [:in, 'ViewManagementVISTREL::modifyView', sun_position('Longitude' => -105.0)],
                       lambda {
                         selected_page.shadow_info['ShadowTime_time_t'] = SHADOW_DATE
                         selected_page.shadow_info['TZOffset'] = 0.0
                         selected_page.shadow_info['DisplayShadows'] = false
                       },
                       [:in, 'ViewManagementVISTREL::modifyView',
                        sun_position('LocalTime' => { 'Timestamp' => SHADOW_DATE, 'Offset' => 0 })]] + ERASE_VIEW,
  'TestViewDelete' => CREATE_VIEW + ERASE_VIEW
}.freeze

# The groups: the model each needs, and its scenarios in the order of a run.
GROUPS = {
  'startup_empty' => [:empty, { 'TestLoadEmpty' => LOAD_EMPTY }],
  'startup_simple' => [:simple, { 'TestLoadSimpleScene' => LOAD_SIMPLE, 'TestRunVistrel' => RUN }],
  'view_geometry' => [:simple, { 'TestHiddenObjects' => LOAD_SIMPLE + RUN + AFTER_FIRST_WORLD + HIDDEN_OBJECTS }],
  'view_management' => [:empty, { 'TestLoadEmpty' => LOAD_EMPTY }.merge(VIEW_SCENARIOS)]
}.freeze

tick_between_messages = ARGV.delete('--tick-between-messages')
group, *chosen = ARGV
kind, scenarios = GROUPS.fetch(group)
chosen = scenarios.keys if chosen.empty?
ScenarioModels.simple(model, linked: true) if kind == :simple
HostTicks.between_messages! if tick_between_messages
started = Time.now
load_plugin
check(UI.run_until(30) { log_text.include?('Host: SketchUp') }, "the studio connected: #{log_text}")

failures = []
chosen.each_with_index do |name, i|
  # The first scenario begins with what the plug-in reported as it started.
  if i.positive?
    INCOME.drop_rest
    OUTCOME.drop_rest
  end
  failure = scenarios.fetch(name).each_with_index.lazy.map do |step, i|
    if step.is_a?(Proc)
      step.call
      next ''
    end
    direction, message, pattern, expected = step
    next '' if expected && !expected.call

    pattern = pattern.call if pattern.is_a?(Proc) && direction != :host
    result = if direction == :host then UI.run_until(WAIT) { pattern.call } ? '' : "not so: #{message}"
             else (direction == :in ? INCOME : OUTCOME).expect(message, pattern)
             end
    result.empty? ? '' : "step #{i + 1}: #{result}"
  end.find { |result| !result.empty? }
  puts "Test #{name} #{failure ? "failed: #{failure}" : 'passed'}"
  failures << name if failure
end
check(failures.empty?, "the scenarios #{failures.inspect} failed against the studio; its traffic:\n" +
                       traffic.map { |d, n, _| "#{d} #{n}" }.join("\n"))
check(!log_text.include?('[Critical]') && !log_text.include?('[Error]'), "the studio logged no error:\n#{log_text}")
puts format('The scenarios took %.1f s with the studio', Time.now - started)
Sketchup.quit
check(UI.run_until(15) { traffic.any? { |_, n, _| n == 'WindowManagement::close' } }, 'the studio was asked to close')
puts 'PASSED'
