# Documents with the shipped plug-in rendering them, across the link: a glTF model opened in the
# host replaces the application's world (a new document, its materials); an edit and its undo
# each reach the application as one world update; a view saved with the document is announced
# again when the saved file is opened.
require_relative 'PluginTestSupport'
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'tests', 'gltf_fixtures')
require 'tmpdir'
include PluginTestSupport

WORLD_END = 'VistrelWorldApi::EndUpdateWorld'
folder = Dir.mktmpdir('plugin-documents-')
at_exit { FileUtils.rm_rf(folder) }
def count(task) = report_lines.count("task #{task}")
# The application has all of the last world update the plug-in began.
def world_complete? = report_lines.grep(/\Atask VistrelWorldApi::/).last == "task #{WORLD_END}"

model = render_new_model('Studio')
check(UI.run_until(UNTIL_DECIDED) { count(WORLD_END) >= 1 && world_complete? }, "the first world: #{report_lines.inspect}")

cleared = count('VistrelWorldApi::ClearWorld')
materials = count('VistrelWorldApi::AddMaterial')
documents = count('ViewManagementVISTREL::addDocument')
Sketchup.open_file(GltfFixtures.two_tables.write_glb(File.join(folder, 'tables.glb')))
check(UI.run_until(UNTIL_DECIDED) do
  count('VistrelWorldApi::ClearWorld') > cleared && count('VistrelWorldApi::AddMaterial') >= materials + 2 && world_complete?
end, "the opened model replaces the world with its two materials: #{report_lines.inspect}")
check(UI.run_until(UNTIL_DECIDED) { count('ViewManagementVISTREL::addDocument') == documents + 1 }, 'the opened document is announced')

updates = count(WORLD_END)
tables = model.entities.grep(Sketchup::Group).last
placed = tables.transformation.to_a
model.start_operation('Move')
tables.transform!(Geom::Transformation.new([10, 0, 0]))
model.commit_operation
check(UI.run_until(UNTIL_DECIDED) { count(WORLD_END) == updates + 1 }, 'the move is one world update')
model.undo
check(UI.run_until(UNTIL_DECIDED) { count(WORLD_END) == updates + 2 }, "its undo is one more: #{report_lines.last(6).inspect}")
check(tables.transformation.to_a == placed, 'and the host has the tables back where they were')

model.start_operation('Add View')
model.pages.add('Garden')
model.commit_operation
check(UI.run_until(UNTIL_DECIDED) { count('ViewManagementVISTREL::addView') >= 1 }, 'the new view is announced')
saved = File.join(folder, 'garden.gltf')
model.save(saved)
views = count('ViewManagementVISTREL::addView')
Sketchup.open_file(saved)
check(UI.run_until(UNTIL_DECIDED) { count('ViewManagementVISTREL::addView') > views },
      "the saved view is announced again with the saved document: #{report_lines.last(12).inspect}")
check(model.pages.map(&:name) == ['Garden'], "the host has it: #{model.pages.map(&:name)}")
check(UI.messages.empty?, "no message box, got #{UI.messages.inspect}")

quit_and_check_the_application_closed
puts 'PASSED'
