# The host's own File and Edit menus, ahead of the Extensions menu in its window: File > Open
# (Ctrl+O) opens a glTF model or a saved document into the active model, Save (Ctrl+S) keeps the
# document with its scenes and what the plug-in stored in it, asking where when it has no file
# the host wrote yet (a glTF model made elsewhere is never saved over), Save As asks always;
# Edit > Undo (Ctrl+Z) and Redo (Ctrl+Y) step through the model's undo history, each naming its
# step. A file that cannot be opened or saved is said in a message box. Closing the window or
# opening another model with changes not saved asks whether to save them first.

module Sketchup
  module HostMenus
    FILE_TYPES = 'glTF models|*.gltf;*.glb||'

    module_function

    def install
      file = UI.menu('File')
      file.add_item(command('Open...', 'Ctrl+O') { open })
      file.add_item(command('Save', 'Ctrl+S') { save })
      file.add_item(command('Save As...') { save(ask: true) })
      edit = UI.menu('Edit')
      edit.add_item(named(command('Undo', 'Ctrl+Z', -> { model&.undo_history&.can_undo? }) { model.undo }) do
        model&.undo_history&.undo_name
      end)
      edit.add_item(named(command('Redo', 'Ctrl+Y', -> { model&.undo_history&.can_redo? }) { model.redo }) do
        model&.undo_history&.redo_name
      end)
    end

    # Undo and Redo name the step they take back or bring again ("Undo Edit Material"), as the
    # host's Edit menu does: the block gives the step's name, nil for a step without one.
    def named(command, &step)
      title = command.menu_text
      command.define_singleton_method(:current_text) { (name = step.call) ? "#{title} #{name}" : title }
      command
    end

    def model = Sketchup.active_model

    def command(title, shortcut = nil, enabled = nil, &block)
      command = UI::Command.new(title, &block)
      command.shortcut = shortcut
      command.set_validation_proc { enabled.nil? || enabled.call ? 0 : 1 } if enabled
      command
    end

    # The document's folder; the home folder for a model without a document file of this host.
    def folder = DOCUMENT_TYPES.include?(File.extname(model&.path.to_s).downcase) ? File.dirname(model.path) : Dir.home

    # Another model takes the place of this one only once its changes are settled.
    def open
      return unless changes_settled?

      path = UI.openpanel('Open Model', folder, FILE_TYPES) or return
      Sketchup.open_file(path)
    rescue ModelFileError => e
      UI.messagebox("The model could not be opened: #{e.message}")
    end

    # Answers whether the document was saved.
    def save(ask: false)
      path = model.path.to_s
      if ask || !model.document_of_host?
        path = UI.savepanel('Save Model', folder, "#{title}.gltf") or return false
      end
      model.save(path)
    rescue ModelFileError => e
      UI.messagebox("The model could not be saved: #{e.message}")
      false
    end

    def title = model.title.to_s.empty? ? 'Untitled' : model.title

    # Whether the document may go: it has no changes, or the person had it saved (Yes, and it
    # was saved) or left its changes (No), as the host asks; Cancel keeps it. Without a window to
    # ask in, it may.
    def changes_settled?
      return true unless model&.modified? && UI.host_window&.open?

      case UI.host_window.ask_save(title)
      when :yes then save
      when :no then true
      else false
      end
    end

    # The window closed: the host ends once the document's changes are settled.
    def close
      Sketchup.quit if changes_settled?
    end
  end
end

Sketchup::HostMenus.install
