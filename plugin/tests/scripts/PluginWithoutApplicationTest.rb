# Without an application the plug-in still loads: one message box tells the user, the commands
# exist, and window requests fail with the same message in a message box.
require_relative 'PluginTestSupport'
include PluginTestSupport

ENV.delete('VISTREL_APPLICATION_PATH')
load_plugin
expected = "Error while starting Vistrel:\nCould not find the Vistrel application. Please reinstall Vistrel."
check_equal([expected], UI.messages, 'one message box at start')
check_equal(14, toolbar.items.length, 'toolbar still built')
command('OpenAboutCommand').invoke
check_equal([expected, expected], UI.messages, 'a window request shows the latched message')
check(UI.refresh_count.zero?, 'toolbars not refreshed after a failed command')
Sketchup.quit
UI.run_until(0.05) { false }
check(UI.timer_errors.empty?, "timers ran cleanly: #{UI.timer_errors.inspect}")
puts 'PASSED'
