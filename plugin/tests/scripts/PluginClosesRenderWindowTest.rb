# Closing the rendered model's window closes the render window: the plug-in, started on the
# active model, notices the closed model on its next pruning tick and asks the application to
# close its main view. Closing a model that is not rendered asks nothing.
require_relative 'PluginTestSupport'
include PluginTestSupport

rendered = render_new_model('Shown')

other = Sketchup.new_model('Other', '')
other.close
UI.run_until(1) { false }
check(!report_lines.include?('task WindowManagement::closeMainView'), 'closing another model leaves the window')

rendered.close
check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('task WindowManagement::closeMainView') },
      "render window closed with its model: #{report_lines.inspect}")

quit_and_check_the_application_closed
puts 'PASSED'
