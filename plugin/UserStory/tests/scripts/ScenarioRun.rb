# Runs one scenario group inside the stand-in host with the plug-in loaded in scenario mode and
# checks what the run leaves: the host quit with its model closed and no scene the run added, and
# the report that the run wrote, in which the cases of the group passed (those written with a
# leading "!" failed) and all others were skipped.
#
#   ruby ScenarioRun.rb <empty|simple> [!]<case>...   (VISTREL_TESTSUITE and _OUTPUT set)

require_relative ENV.fetch('VISTREL_HOST_DIR') + '/sketchup'
require_relative File.join(ENV.fetch('VISTREL_PLUGIN_SOURCE_DIR'), 'tests/scripts/PluginTestSupport')
require_relative 'ScenarioModels'
require 'rexml/document'
require 'stringio'
include PluginTestSupport

kind, *listed = ARGV
expected_cases = listed.map { |name| name.delete_prefix('!') }
failing_cases = listed.select { |name| name.start_with?('!') }.map { |name| name.delete_prefix('!') }
report = ENV.fetch('VISTREL_TESTSUITE_OUTPUT')
File.delete(report) if File.exist?(report)
model = Sketchup.active_model
ScenarioModels.simple(model, linked: true) if kind == 'simple'
scenes_before = model.pages.to_a.map(&:name)

# The run's own link channel, the host's process identifier in hex (the plug-in's usual form):
# runs of other groups or checkouts at the same moment do not meet on the fixed one.
ENV['VISTREL_TESTSUITE_CHANNEL'] = format('%08x', Process.pid)

console = StringIO.new
$stdout = console
begin
  load_plugin
  finished = UI.run_until(30) { Sketchup.quit? }
ensure
  $stdout = STDOUT
end
puts console.string.lines.grep(/Test |ERROR|income msg|pop income/).join
check(finished, 'the run ended with the host asked to quit')
check(!model.valid?, 'the model was closed')
check_equal(scenes_before, model.pages.to_a.map(&:name), 'the scenes after the run')
check(UI.timer_errors.empty?, "timers ran cleanly: #{UI.timer_errors.inspect}")
check(File.exist?(report), "report written to #{report}")

cases = {}
REXML::Document.new(File.read(report)).elements.each('testsuites/testsuite/testcase') do |c|
  name = "#{c.parent.attributes['name']}.#{c.attributes['name']}"
  failures = c.get_elements('failure').map { |f| f.attributes['message'] }
  cases[name] = if !failures.empty? then "failed: #{failures.join(' | ')}"
                elsif c.attributes['result'] == 'skipped' || !c.get_elements('skipped').empty? then 'skipped'
                else 'passed'
                end
end
check(!cases.empty?, 'the report lists the cases')
check(!cases.key?('NonTestSuiteFailure'), "no failure outside the cases: #{cases.inspect}")
cases.each do |name, result|
  wanted = if failing_cases.include?(name) then 'failed'
           elsif expected_cases.include?(name) then 'passed'
           else 'skipped'
           end
  check_equal(wanted, result.split(':').first, "#{name} (#{result})")
end
expected_cases.each { |name| check(cases.key?(name), "case #{name} in the report") }
puts 'PASSED'
