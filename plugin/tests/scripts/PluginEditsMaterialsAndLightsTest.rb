# The material editor's and the objects panel's requests cross the link to the shipped plug-in:
# the application end lists the rendered model's materials, selects and recolours "Slate" and
# saves it into the host model; it asks for a spot light, whose placement tool the host then runs.
require_relative 'PluginTestSupport'
include PluginTestSupport

model = render_new_model('Studio')
slate = model.materials.add('Slate')
slate.color = Sketchup::Color.new(90, 90, 100)

command('OpenMaterialEditorCommand').invoke
check(UI.run_until(UNTIL_DECIDED) { slate.color == Sketchup::Color.new(10, 20, 30) },
      "the application's colour saved in the host: #{slate.color.inspect}, #{report_lines.inspect}")
check(report_lines.include?('entries Slate'), "the list reached the application: #{report_lines.inspect}")
check(!slate.get_attribute('Vistrel.Material', 'MaterialData').to_s.empty?, 'the edited values are stored')

command('OpenCustomObjectsWindowCommand').invoke
check(UI.run_until(UNTIL_DECIDED) { model.tools.active_tool }, 'a light placement tool runs in the host')
view = model.active_view
# Where the light sits, then where it shines: each point follows the mouse, one click starts its
# rubber band and a second puts it down.
[[30, 40, 0], [80, 40, 0]].each do |point|
  s = view.screen_coords(Geom::Point3d.new(*point))
  tool = model.tools.active_tool
  tool.onMouseMove(0, s.x.round, s.y.round, view)
  2.times { tool.onLButtonDown(0, s.x.round, s.y.round, view) }
end
light = model.entities.to_a.last
check_equal('Vistrel.SpotLight', light.definition.name, 'placed light')
check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('task CustomObjectsVISTREL::select') },
      "the application hears of the new light: #{report_lines.inspect}")
check(UI.messages.empty?, "no message box, got #{UI.messages.inspect}")

quit_and_check_the_application_closed
puts 'PASSED'
