# The stand-in host's model: entities, definitions, materials, layers, scenes, sun, options,
# view, tools and selection, with undoable operations that notify model observers the way the
# host does (start, then the changes, then commit, abort or empty), and its undo history.

module Sketchup
  class Model < Entity
    attr_reader :entities, :definitions, :materials, :layers, :pages, :selection, :tools, :active_view,
                :shadow_info, :rendering_options, :options, :edit_transform, :undo_history
    attr_accessor :title, :path, :active_path, :pick_instance_at

    def initialize(title = 'Untitled', path = '')
      super(nil, nil)
      @model = self
      @undo_history = UndoHistory.new
      @title = title
      @path = path
      @selection = Selection.new(self)
      @tools = Tools.new(self)
      @active_view = View.new(self)
      make_contents
      @edit_transform = Geom::Transformation.new
      @active_path = nil
      @operation = nil
      @valid = true
      @pick_instance_at = nil
      @undo_history.clear
    end

    def active_entities = @entities
    def valid? = @valid
    def bounds = @entities.bounds
    def undoing? = @undo_history.replaying?
    def modified? = @undo_history.modified?

    # Every change of the model comes here with the block that takes it back (see UndoHistory);
    # `record`: a change of one of the model's own attribute dictionaries, `added`: one that adds
    # a record the dictionary did not hold.
    def record_change(record: false, added: false, &inverse)
      @operation[:changes] += 1 if @operation
      @undo_history.record(inverse, record: record, added: added) if inverse
    end

    def close_active = (@active_path = nil)

    def close(_ignore_changes = false)
      @valid = false
      Sketchup.model_closed(self)
    end

    def start_operation(name, _disable_ui = false, _next_transparent = false, transparent = false)
      commit_operation if @operation
      @operation = { name: name, changes: 0, transparent: transparent }
      @undo_history.open(name)
      notify(:onTransactionStart, self)
      true
    end

    def commit_operation
      return false unless @operation

      changes = @operation[:changes]
      @undo_history.commit(@operation[:transparent])
      @operation = nil
      notify(changes.zero? ? :onTransactionEmpty : :onTransactionCommit, self)
      true
    end

    # Takes back what the operation changed, as the host does.
    def abort_operation
      return false unless @operation

      @operation = nil
      @undo_history.abort
      notify(:onTransactionAbort, self)
      true
    end

    # Edit > Undo: takes back the last step (an open operation is committed first); the observers
    # see its edits and then the undo, also when there was nothing to take back.
    def undo
      commit_operation if @operation
      @undo_history.undo
      notify(:onTransactionUndo, self)
      true
    end

    def redo
      commit_operation if @operation
      @undo_history.redo
      notify(:onTransactionRedo, self)
      true
    end

    # save (File > Save) and the document's opening are in document.rb.

    def select_tool(tool)
      if tool.nil?
        @tools.change_to(*Tools::SELECTION_TOOL)
      else
        @tools.push_tool(tool)
      end
      true
    end

    # The host's interactive placement: the component tool becomes active until the user (or a
    # script through tools.select_tool_by_id) changes the tool.
    def place_component(definition, repeat = false)
      @placing = [definition, repeat]
      @tools.change_to(21_013, 'ComponentTool')
      true
    end

    def placing = @placing

    # The component tool's click at a pixel of the view, as the designer places the definition:
    # an instance of it stands where the ray through the pixel meets the model's faces (or the
    # ground plane), added in an undo step of its own. A placement without repeat hands back to
    # the selection tool; one with repeat waits for the next click until the tool is changed.
    # The instance, or nil when the component tool is not placing or the ray meets nothing.
    def click_component_tool(x, y)
      definition, repeat = @placing
      return nil unless definition && @tools.active_tool_id == 21_013

      point = placement_point(@active_view.pickray(x, y)) or return nil
      start_operation('Place Component')
      instance = @entities.add_instance(definition, Geom::Transformation.new(point))
      commit_operation
      @tools.change_to(*Tools::SELECTION_TOOL) unless repeat
      instance
    end

    # The first face hit by the ray among the top-level faces: [point, [face]], or nil.
    def raytest(ray, _wysiwyg = true)
      origin = Geom::Point3d.new(ray[0].to_a)
      direction = Geom::Vector3d.new(ray[1].to_a).normalize
      best = nil
      @entities.grep(Face).each do |face|
        n = face.normal
        denominator = n % direction
        next if denominator.abs < 1e-12

        t = (n % (face.vertices[0] - origin)) / denominator
        next if t <= 0 || (best && t >= best[0])

        point = origin + direction * t
        best = [t, point, face] if inside?(face, point)
      end
      best && [best[1], [best[2]]]
    end

    private

    # The document's own collections, empty; observers of earlier ones go with them.
    def make_contents
      @layers = Layers.new(self)
      @layers.add('Layer0')
      @entities = Entities.new(self, self)
      @definitions = DefinitionList.new(self)
      @materials = Materials.new(self)
      @pages = Pages.new(self)
      @shadow_info = ShadowInfo.new(self)
      @rendering_options = RenderingOptions.new(self)
      @options = OptionsManager.new
    end

    def placement_point(ray)
      hit = raytest(ray)
      return hit[0] if hit

      origin = Geom::Point3d.new(ray[0].to_a)
      direction = Geom::Vector3d.new(ray[1].to_a)
      return nil if direction.z.abs < 1e-12 || (-origin.z / direction.z) <= 0

      origin + direction * (-origin.z / direction.z)
    end

    def inside?(face, point)
      n = face.normal
      face.vertices.each_with_index.all? do |a, i|
        b = face.vertices[(i + 1) % face.vertices.length]
        (((b - a) * (point - a)) % n) >= -1e-9
      end
    end
  end
end
