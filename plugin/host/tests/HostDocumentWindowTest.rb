# The host's File and Edit menus as a person uses them, on an X display of the test's own that
# openbox manages: Ctrl+O and the open dialog bring a .glb model in; Ctrl+Z takes a move back
# and Ctrl+Y brings it again; File > Save As (by the keyboard, through the menu) and its dialog
# keep the document with a view the plug-in would store, Ctrl+S saves it again without asking,
# and opening it again brings the views back; a damaged file is refused in a message box and the
# open model stays; closing the window with changes not saved asks to save them; Edit > Undo
# names the step it takes back. Driven by real key events (xdotool), checked by the model, the
# files and the width of the menu on the screen.

require_relative 'document_test_support'
require_relative 'own_display'

WAIT = 20
OwnDisplay.start(width: 1280, height: 800)
ENV['VISTREL_HOST_WINDOW'] = '1'
folder = Dir.mktmpdir('host-document-window-')
at_exit { FileUtils.rm_rf(folder) }
tables = GltfFixtures.two_tables.write_glb(File.join(folder, 'tables.glb'))
model = Sketchup.active_model

window = UI.open_host_window
check(window&.open? && UI.run_until(WAIT) { window.placed? }, 'the host window opens')
main = OwnDisplay.viewable_windows('SketchUp')
check(main.length == 1, "one host window on the screen: #{main.inspect}")

def to_front(window) = OwnDisplay.activate(window)

# A person answers a window of that title: brings it to the front, types the text if there is one
# and presses the keys. The host's dialogs are modal: the host waits in them, so the answer comes
# from a thread of the test's own, each of its waits bounded; the test waits for what the answer
# makes the host do, then for the thread, which tells whether it found the window and answered.
def answer_window(title, *keys, text: nil)
  Thread.new do
    window = nil
    (WAIT * 20).times do
      break if (window = OwnDisplay.viewable_windows(title).first)

      sleep 0.05
    end
    window && OwnDisplay.activate(window, limit: WAIT) &&
      (text.nil? || system('xdotool', 'type', '--delay', '20', text)) && OwnDisplay.keys(*keys)
  end
end

# A file dialog answered with the path (typed over the proposed name) and Return.
def answer_dialog(title, path) = answer_window(title, 'Return', text: path)

# The keys open the dialog; the block tells when the host has done what was asked.
def in_dialog(title, path, keys, what, &done)
  typist = answer_dialog(title, path)
  OwnDisplay.keys(*keys)
  check(UI.run_until(WAIT, &done), what)
  check(typist.value, "the #{title} dialog is answered")
end

# Ctrl+O: the open dialog, the model's path, Return.
to_front(main.first)
in_dialog('Open Model', tables, ['ctrl+o'], 'Ctrl+O opens tables.glb') { model.title == 'tables' }
top = model.entities.grep(Sketchup::Group)
check(top.map(&:name) == %w[Floor Tables], "its groups: #{top.map(&:name)}")
check(model.materials.map(&:name) == %w[Red Wood], "its materials: #{model.materials.map(&:name)}")

# The width of the Edit menu as a person opens it from the keyboard (F10, then Right), and closes
# it again: it grows with the text of its longest entry.
def shown_menus = IO.popen(%w[xdotool search --onlyvisible --class Menu], err: File::NULL, &:read).split

def edit_menu_width(host)
  to_front(host)
  OwnDisplay.keys('F10', 'Right')
  menu = nil
  UI.run_until(WAIT) { (menu = shown_menus.first) }
  width = menu && IO.popen(['xdotool', 'getwindowgeometry', menu], err: File::NULL, &:read)[/Geometry: (\d+)x/, 1].to_i
  OwnDisplay.keys('Escape', 'Escape')
  UI.run_until(WAIT) { shown_menus.empty? }
  width
end

# A move (a person's edit through the host's scripting), then Ctrl+Z and Ctrl+Y. Edit > Undo
# names the step it takes back ("Undo Move"), so the menu is wider than with a bare "Undo".
top_a = top[1].definition.entities.grep(Sketchup::ComponentInstance).first
placed = top_a.transformation.to_a
bare = edit_menu_width(main.first)
check(bare.to_i.positive?, "the Edit menu opens from the keyboard: #{bare.inspect}")
model.start_operation('Move the table top')
top_a.transform!(Geom::Transformation.new([50, 0, 0]))
model.commit_operation
moved = top_a.transformation.to_a
check(UI.run_until(WAIT) { edit_menu_width(main.first).to_i > bare + 40 }, 'Edit > Undo names the move')
to_front(main.first)
OwnDisplay.keys('ctrl+z')
check(UI.run_until(WAIT) { top_a.transformation.to_a == placed }, 'Ctrl+Z puts the table top back')
OwnDisplay.keys('ctrl+y')
check(UI.run_until(WAIT) { top_a.transformation.to_a == moved }, 'Ctrl+Y moves it again')

# Ctrl+S on a model made elsewhere asks where to keep the document: its own file stays as it was.
original = File.binread(tables)
copy = File.join(folder, 'tables-copy.gltf')
to_front(main.first)
in_dialog('Save Model', copy, ['ctrl+s'], 'Ctrl+S asks where to save tables') { model.path == copy && File.file?(copy) }
check(File.binread(tables) == original, 'tables.glb is not saved over')

# A view, as the plug-in makes one: a scene and its record in the model's dictionary.
model.start_operation('Add View')
model.pages.add('Garden').camera.set([0, -300, 100], [0, 0, 0], [0, 0, 1])
model.set_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN', '{"Name": "Garden"}')
model.commit_operation
saved = File.join(folder, 'garden.gltf')
to_front(main.first)
# F10 opens the File menu on its first entry (Open...); Save As is two down.
in_dialog('Save Model', saved, %w[F10 Down Down Return], 'File > Save As saves garden.gltf') { model.path == saved && File.file?(saved) }
first_save = File.binread(saved)

# Ctrl+S on a document that has its file saves there without asking.
model.start_operation('Add View')
model.pages.add('Porch')
model.commit_operation
to_front(main.first)
OwnDisplay.keys('ctrl+s')
check(UI.run_until(WAIT) { File.binread(saved) != first_save }, 'Ctrl+S saves garden.gltf again')

# Another model, then the saved document again: its views come back.
to_front(main.first)
in_dialog('Open Model', tables, ['ctrl+o'], 'Ctrl+O opens tables.glb again') { model.title == 'tables' }
check(model.pages.length.zero?, 'tables.glb has no views')
to_front(main.first)
in_dialog('Open Model', saved, ['ctrl+o'], 'Ctrl+O opens garden.gltf') { model.title == 'garden' }
check(model.pages.map(&:name) == %w[Garden Porch], "the saved views are back: #{model.pages.map(&:name)}")
check(model.get_attribute('Vistrel.EmbeddedVistrelViews', 'V-GARDEN') == '{"Name": "Garden"}',
      "the plug-in's record of the view is back")
check(model.pages['Garden'].camera.eye.to_a == [0.0, -300.0, 100.0], "the view's camera is back")
check(!model.undo_history.can_undo?, 'an opened document has nothing to undo')

# A damaged file: a message box says why, and the open model stays.
damaged = File.join(folder, 'damaged.glb')
File.binwrite(damaged, GltfFixtures.two_tables.glb_bytes[0, 100])
to_front(main.first)
typist = answer_dialog('Open Model', damaged)
OwnDisplay.keys('ctrl+o')
box = nil
check(UI.run_until(WAIT) { (box = (OwnDisplay.viewable_windows('SketchUp') - main).first) }, 'a message box shows')
check(typist.value, 'the open dialog is answered')
check(UI.messages.last.start_with?('The model could not be opened: damaged.glb:'), "it says why: #{UI.messages.last}")
OwnDisplay.keys('Return')
check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('SketchUp') == main }, 'OK closes the message box')
check(model.title == 'garden' && model.pages.length == 2, 'the open model stays')

# Closing the window with a change not saved asks first: Escape (Cancel) keeps the host, Return
# (Yes) saves the document and ends the host.
model.start_operation('Add View')
model.pages.add('Terrace')
model.commit_operation
# The question is modal like the file dialogs: its key comes from a thread of the test's own.
close_and_answer = lambda do |key|
  answerer = answer_window('Save Changes', key)
  to_front(main.first)
  OwnDisplay.keys('alt+F4')
  answerer
end
answerer = close_and_answer.call('Escape')
check(UI.run_until(WAIT) { !answerer.alive? } && answerer.value, 'closing asks about the changes')
check(UI.run_until(WAIT) { OwnDisplay.viewable_windows('Save Changes').empty? }, 'Cancel takes the question away')
check(!Sketchup.quit? && model.modified?, 'and the host goes on')
answerer = close_and_answer.call('Return')
check(UI.run_until(WAIT) { Sketchup.quit? }, 'Yes ends the host')
check(answerer.value, 'the question is answered')
check(!model.modified? && JSON.parse(File.read(saved))['extras']['vistrel']['pages'].map { |p| p['name'] }.include?('Terrace'),
      'once the document is saved with the new view')
puts 'PASSED'
