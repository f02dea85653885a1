# The plug-in's Ruby objects survive the collector at its harshest: GC.stress while the host
# runs the plug-in's timers, commands, validation blocks and observers, then compaction with
# reference verification.
require_relative 'PluginTestSupport'
include PluginTestSupport

# Scenario mode without a scenario group: no application is started; the link on a channel of
# this run's own (the host's process identifier), not the fixed one other runs may hold.
ENV['VISTREL_TESTSUITE'] = ''
ENV['VISTREL_TESTSUITE_CHANNEL'] = format('%08x', Process.pid)
load_plugin
model = Sketchup.active_model
GC.stress = true
begin
  5.times do |i|
    model.start_operation("edit #{i}", true)
    model.entities.add_face([0, 0, i], [10, 0, i], [10, 10, i])
    model.commit_operation
    toolbar.items.grep(UI::Command).each(&:state)
    UI.advance(1.0)
    UI.fire_due_timers
  end
ensure
  GC.stress = false
end
GC.compact
GC.verify_compaction_references(double_heap: true, toward: :empty)
toolbar.items.grep(UI::Command).each(&:state)
Sketchup.new_model('Second')
check(UI.timer_errors.empty?, "timers ran cleanly: #{UI.timer_errors.inspect}")
check_equal(14, toolbar.items.length, 'toolbar intact')
puts 'PASSED'
