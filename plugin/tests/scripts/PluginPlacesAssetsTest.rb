# The asset library's request crosses the link and places the asset in the active model; a
# placement the designer completes opens the asset library again. The test's application end
# answers "Uploads" with the request to place the asset "Oak".
require_relative 'PluginTestSupport'
include PluginTestSupport

model = render_new_model('Garden')

command('OpenUploadsManagerCommand').invoke
check(UI.run_until(UNTIL_DECIDED) { model.placing }, 'the asset is being placed')
check_equal('Oak', model.placing[0].name, 'placed definition')
check_equal('A-7', model.definitions['Oak'].get_attribute('Vistrel.Asset', 'Id'), 'stored asset id')
check(!report_lines.include?('task WindowManagement::openAssetLibrary'), 'nothing opened while placing')

# The designer's click in the middle of the view puts an instance down where the view looks,
# and the host's placement keeps its tool for the next one.
before = model.entities.grep(Sketchup::ComponentInstance).length
oak = model.click_component_tool(*model.active_view.center)
check(oak && oak.definition.name == 'Oak', "an instance of the asset was placed, got #{oak.inspect}")
check_equal(before + 1, model.entities.grep(Sketchup::ComponentInstance).length, 'instances in the model')
check(oak.transformation.origin.distance([0, 0, 0]) < 1e-6, "placed at the target, got #{oak.transformation.origin.to_a}")
check_equal(21_013, model.tools.active_tool_id, 'the component tool places the next one')
# The designer leaves the tool and the host returns to the selection tool.
model.tools.select_tool_by_id(21022, 'SelectionTool')
check(model.click_component_tool(*model.active_view.center).nil?, 'a click after the placement places nothing')
check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('task WindowManagement::openAssetLibrary') },
      "asset library opened after the placement: #{report_lines.inspect}")
check(UI.messages.empty?, "no message box, got #{UI.messages.inspect}")

quit_and_check_the_application_closed
puts 'PASSED'
