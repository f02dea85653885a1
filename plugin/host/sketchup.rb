# The project's test and demo host: a stand-in, written in Ruby, for the CAD host's embedded
# Ruby runtime and the part of its Ruby API (the modules Sketchup, UI and Geom, the class Length)
# that the plug-in calls. It holds in-memory models that scripts build and edit, fires the host's
# observer callbacks as the host would, and runs UI timers from its own event loop. It is not a
# modelling program.
#
#   require_relative 'sketchup'
#   model = Sketchup.active_model
#   model.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
#   Sketchup.register_extension('Vistrel For SketchUp', '/path/to/vistrel_loader.rb')
#   UI.run_until(5) { done? }

require_relative 'geom'
require_relative 'ui'
require_relative 'entities'
require_relative 'texture_png'
require_relative 'collections'
require_relative 'scenes'
require_relative 'undo'
require_relative 'model'
require_relative 'document'

# A length in inches; prints as the host does with decimal inches.
class Length
  def initialize(inches) = (@inches = inches.to_f)
  def to_f = @inches
  def to_s = format('%g"', @inches)
end

module Sketchup
  # The host's observer base classes: subclasses answer the callbacks they define.
  %w[AppObserver ModelObserver EntitiesObserver EntityObserver MaterialsObserver DefinitionsObserver
     LayersObserver PagesObserver ShadowInfoObserver RenderingOptionsObserver ToolsObserver ViewObserver
     SelectionObserver].each { |name| const_set(name, Class.new) }

  # What a scene's update takes over from the model (flags of Page#update), all of it.
  PAGE_USE_ALL = 4095

  Extension = Struct.new(:name, :extension_path)

  class ExtensionsManager
    def initialize = (@items = {})
    def [](name) = @items[name]
    def add(extension) = (@items[extension.name] = extension)
    def count = @items.length
  end

  class << self
    include Observable
    attr_accessor :version, :version_number

    def app_name = 'SketchUp'
    def extensions = (@extensions ||= ExtensionsManager.new)
    def register_extension(name, path) = extensions.add(Extension.new(name, path))
    def status_texts = (@status_texts ||= [])
    def models = (@models ||= [])

    def set_status_text(text = '', position = 0)
      status_texts << [text, position]
      UI.host_window&.show_status(text.to_s)
      true
    end

    def active_model = @active_model

    # Opens a new model and makes it active, as File > New does.
    def new_model(title = 'Untitled', path = '')
      model = Model.new(title, path)
      models << model
      notify(:onNewModel, model)
      activate_model(model)
    end

    # Makes an open model the active one (as switching windows does).
    def activate_model(model)
      @active_model = model
      notify(:onActivateModel, model)
      model
    end

    def model_closed(model)
      models.delete(model)
      @active_model = models.last if @active_model.equal?(model)
    end

    # The host quits once: a second quit (its window closed while it ends) does nothing.
    def quit
      return if @quit

      notify(:onQuit)
      @quit = true
    end

    def quit? = @quit ? true : false
  end

  @version = '21.0.391'
  @version_number = 2_100_000_391
  @models = []
  @active_model = nil
end

Sketchup.new_model
require_relative 'host_menus'
