# Scenes, cameras, options, shadow info, rendering options, the view, tools, the selection and
# input points of the stand-in host.

module Sketchup
  class Camera
    attr_reader :eye, :target, :up
    attr_accessor :fov, :height, :aspect_ratio

    def initialize(eye = [0, -1000, 200], target = [0, 0, 0], up = [0, 0, 1], perspective = true, fov = 35.0)
      @eye = Geom::Point3d.new(eye.to_a)
      @target = Geom::Point3d.new(target.to_a)
      @up = Geom::Vector3d.new(up.to_a)
      @perspective = perspective
      @fov = fov.to_f
      @height = 1000.0
      @aspect_ratio = 0.0
      @two_point = false
      @listeners = []
    end

    def direction = (@target - @eye).normalize
    def perspective? = @perspective
    def fov_is_height? = true
    def is_2d? = @two_point
    def two_point=(flag)
      @two_point = flag
    end
    def on_change(&block) = @listeners << block

    def perspective=(flag)
      @perspective = flag ? true : false
      changed
    end

    def set(eye, target_or_direction, up)
      @eye = Geom::Point3d.new(eye.to_a)
      @target = target_or_direction.is_a?(Geom::Vector3d) ? @eye + target_or_direction : Geom::Point3d.new(target_or_direction.to_a)
      @up = Geom::Vector3d.new(up.to_a)
      changed
      self
    end

    def copy = Camera.new(@eye, @target, @up, @perspective, @fov)

    private

    def changed = @listeners.each(&:call)
  end

  class OptionsProvider
    def initialize(values) = (@values = values)
    def [](key) = @values[key]
    def []=(key, value)
      @values[key] = value
    end
    def keys = @values.keys
  end

  class OptionsManager
    def initialize
      @providers = { 'PageOptions' => OptionsProvider.new('ShowTransition' => true, 'TransitionTime' => 2.0),
                     'UnitsOptions' => OptionsProvider.new('LengthUnit' => 0) }
    end

    def [](name) = @providers[name]
    def keys = @providers.keys
  end

  # The sun: place, north, date and time as local seconds with the zone's offset in hours.
  class ShadowInfo < Entity
    CHANGE_TYPES = { 'ShadowTime_time_t' => 0, 'TZOffset' => 0, 'DisplayShadows' => 1, 'Light' => 2, 'Dark' => 2,
                     'Latitude' => 3, 'Longitude' => 3, 'City' => 3, 'Country' => 3, 'NorthAngle' => 4,
                     'UseSunForAllShading' => 5, 'DaylightSavings' => 6 }.freeze

    def initialize(model, values = nil)
      super(model, model)
      @values = values || { 'Latitude' => 48.2, 'Longitude' => 16.37, 'NorthAngle' => 0.0, 'TZOffset' => 1.0,
                            'ShadowTime_time_t' => 1_592_654_400, 'DisplayShadows' => false,
                            'City' => 'Vienna', 'Country' => 'Austria', 'Light' => 80, 'Dark' => 45 }
    end

    def [](key)
      key == 'SunDirection' ? sun_direction : @values[key]
    end

    def []=(key, value)
      old = @values[key]
      @values[key] = value
      @model&.record_change { self[key] = old }
      notify(:onShadowInfoChanged, self, CHANGE_TYPES.fetch(key, 0))
      value
    end

    def keys = @values.keys + ['SunDirection']
    def copy(model) = ShadowInfo.new(model, @values.dup)

    # A simple solar position from latitude, day of year and local solar time (enough to move
    # with the settings; not an ephemeris).
    def sun_direction
      local = @values['ShadowTime_time_t'].to_i
      time = Time.at(local).utc
      declination = -23.44 * Math.cos(2 * Math::PI / 365.0 * (time.yday + 10)) * Math::PI / 180
      latitude = @values['Latitude'].to_f * Math::PI / 180
      hour_angle = ((time.hour + time.min / 60.0) - 12.0) * 15.0 * Math::PI / 180
      altitude = Math.asin(Math.sin(latitude) * Math.sin(declination) +
                           Math.cos(latitude) * Math.cos(declination) * Math.cos(hour_angle))
      azimuth = Math.atan2(-Math.sin(hour_angle), Math.tan(declination) * Math.cos(latitude) -
                                                  Math.sin(latitude) * Math.cos(hour_angle))
      north = @values['NorthAngle'].to_f * Math::PI / 180
      Geom::Vector3d.new(Math.cos(altitude) * Math.sin(azimuth + north), Math.cos(altitude) * Math.cos(azimuth + north),
                         Math.sin(altitude))
    end
  end

  class RenderingOptions < Entity
    def initialize(model)
      super(model, model)
      @values = { 'DisplaySectionCuts' => true, 'DisplaySectionPlanes' => true, 'BackgroundColor' => Color.new(255, 255, 255) }
    end

    def [](key) = @values[key]

    def []=(key, value)
      old = @values[key]
      @values[key] = value
      @model&.record_change { self[key] = old }
      notify(:onRenderingOptionsChanged, self, 0)
      value
    end

    def keys = @values.keys
  end

  class Page < Entity
    attr_accessor :transition_time, :use_hidden_layers, :use_hidden_geometry, :use_hidden_objects, :use_shadow_info
    attr_reader :name, :camera, :shadow_info, :layers, :layer_folders, :hidden_entities

    def initialize(model, name, camera, shadow_info)
      super(model, model)
      @name = name
      @camera = camera
      @shadow_info = shadow_info
      @transition_time = 0
      @use_hidden_layers = true
      @use_hidden_geometry = true
      @use_hidden_objects = true
      @use_shadow_info = true
      @layers = []
      @layer_folders = []
      @hidden_entities = []
    end

    def use_hidden_layers? = @use_hidden_layers
    def use_hidden_geometry? = @use_hidden_geometry
    def use_hidden? = @use_hidden_geometry
    def use_hidden_objects? = @use_hidden_objects
    def use_shadow_info? = @use_shadow_info
    def hide_layer(layer) = @layers << layer
    def hide_entity(entity) = @hidden_entities << entity

    def name=(name)
      old = @name
      @name = name
      @model.record_change { self.name = old }
    end

    def update(_flags = 127)
      self.camera = @model.active_view.camera.copy
      @model.pages.notify(:onContentsModified, @model.pages)
      true
    end

    # The scene's saved camera (an undoable change of the scene).
    def camera=(camera)
      old = @camera
      @camera = camera
      @model.record_change { self.camera = old }
    end
  end

  class Pages
    include IndexedCollection
    attr_reader :selected_page

    @frame_observers = {}
    @next_frame_observer = 0
    class << self
      attr_reader :frame_observers

      def add_frame_change_observer(observer)
        @next_frame_observer += 1
        @frame_observers[@next_frame_observer] = observer
        @next_frame_observer
      end

      def remove_frame_change_observer(id) = @frame_observers.delete(id) ? true : false
    end

    def initialize(model)
      @model = model
      @items = []
      @selected_page = nil
    end


    def add(name = nil)
      insert(Page.new(@model, name || "Scene #{@items.length + 1}", @model.active_view.camera.copy,
                      @model.shadow_info.copy(@model)), @items.length)
    end

    def erase(page)
      index = @items.index(page) or return false
      @items.delete_at(index)
      page.mark_deleted!
      @selected_page = nil if @selected_page.equal?(page)
      @model.record_change do
        page.revive!
        insert(page, index)
      end
      notify(:onElementRemoved, self, page)
      true
    end

    # Selecting a scene moves the view's camera there; the frame observers see the transition,
    # in one step when transitions are off or the scene's time is 0.
    def selected_page=(page)
      from = @selected_page
      @selected_page = page
      options = @model.options['PageOptions']
      steps = options['ShowTransition'] && page.transition_time.to_f.positive? ? 4 : 1
      (1..steps).each do |step|
        Pages.frame_observers.values.each { |o| o.frameChange(from, page, step.to_f / steps) }
      end
      @model.active_view.camera = page.camera.copy
    end

    # The scene a read document had selected, without moving the view there.
    def mark_selected(page) = (@selected_page = page)

    private

    def insert(page, index)
      @items.insert([index, @items.length].min, page)
      @selected_page = page
      @model.record_change { erase(page) }
      notify(:onElementAdded, self, page)
      page
    end
  end

  class PickHelper
    attr_reader :best_picked

    def initialize(view) = (@view = view)

    def do_pick(x, y)
      @best_picked = @view.model.pick_instance_at&.call(x, y)
      @best_picked ? 1 : 0
    end

    def count = @best_picked ? 1 : 0
  end

  class View
    include Observable
    attr_reader :camera, :model, :drawn
    attr_accessor :vpwidth, :vpheight, :tooltip, :drawing_color, :line_stipple, :line_width

    def initialize(model)
      @model = model
      @vpwidth = 1280
      @vpheight = 720
      @drawn = []
      @invalidated = 0
      self.camera = Camera.new
    end

    def camera=(camera)
      @camera = camera
      camera.on_change { notify(:onViewChanged, self) }
      notify(:onViewChanged, self)
    end

    def invalidate = (@invalidated += 1)
    def invalidations = @invalidated
    def draw_points(point, size = 6, style = 3, color = nil) = @drawn << [:draw_points, point, size, style, color]
    def draw_lines(*points) = @drawn << [:draw_lines, points.flatten]
    def draw(mode, *points) = @drawn << [:draw, mode, points.flatten]
    def draw2d(mode, *points) = @drawn << [:draw2d, mode, points.flatten]
    def set_color_from_line(from, to) = @drawn << [:set_color_from_line, from, to]
    def lock_inference(*points) = @drawn << [:lock_inference, points]
    def pick_helper = PickHelper.new(self)
    def center = [@vpwidth / 2, @vpheight / 2]

    # A ray from the eye through the pixel (a simple pinhole of the camera's field of view).
    def pickray(x, y)
      forward = @camera.direction
      right = (forward * @camera.up).normalize
      up = (right * forward).normalize
      scale = Math.tan(@camera.fov * Math::PI / 360.0)
      dx = (2.0 * x / @vpwidth - 1.0) * scale * @vpwidth / @vpheight
      dy = (1.0 - 2.0 * y / @vpheight) * scale
      [@camera.eye.clone, (forward + right * dx + up * dy).normalize]
    end

    def screen_coords(point)
      forward = @camera.direction
      right = (forward * @camera.up).normalize
      up = (right * forward).normalize
      relative = point - @camera.eye
      depth = relative % forward
      scale = Math.tan(@camera.fov * Math::PI / 360.0)
      return Geom::Point3d.new(0, 0, 0) if depth <= 0

      x = ((relative % right) / depth / scale / (@vpwidth.to_f / @vpheight) + 1.0) * @vpwidth / 2.0
      y = (1.0 - (relative % up) / depth / scale) * @vpheight / 2.0
      Geom::Point3d.new(x, y, 0)
    end
  end

  class Tools
    include Observable
    attr_reader :active_tool_id, :active_tool_name, :stack

    SELECTION_TOOL = [21_022, 'SelectionTool'].freeze

    def initialize(model)
      @model = model
      @stack = []
      @active_tool_id, @active_tool_name = SELECTION_TOOL
    end

    class << self
      # Set when the host runs for a person. The stand-in host has no view that a person can point
      # into, so a tool that waits for clicks in the model (a light's placement) would wait for
      # ever: instead the host gives a tool pushed onto the stack the two points a person would:
      # a quarter of the view's height below its middle, then its middle. A light is put down
      # before what the view looks at and shines at it.
      attr_accessor :points_for_person
    end

    def push_tool(tool)
      @stack << tool
      tool.activate if tool.respond_to?(:activate)
      change_to(50_000 + @stack.length, 'RubyTool')
      put_down_for_person(tool) if Tools.points_for_person && !@putting_down
      true
    end

    def pop_tool
      tool = @stack.pop
      tool.deactivate(@model.active_view) if tool.respond_to?(:deactivate)
      change_to(*(@stack.empty? ? SELECTION_TOOL : [50_000 + @stack.length, 'RubyTool']))
      tool
    end

    def active_tool = @stack.last

    # On the next turn of the event loop, while the tool is still the active one: at each point a
    # move there, then the click that starts its rubber band and the one that puts it down. A
    # tool that the clicks push in turn (the light's edit tool, once the light is placed) gets no
    # points of its own.
    def put_down_for_person(tool)
      UI.start_timer(0) do
        view = @model.active_view
        x = view.vpwidth / 2
        @putting_down = true
        begin
          [view.vpheight * 3 / 4, view.vpheight / 2].each do |y|
            break unless active_tool.equal?(tool)

            tool.onMouseMove(0, x, y, view) if tool.respond_to?(:onMouseMove)
            2.times { tool.onLButtonDown(0, x, y, view) if active_tool.equal?(tool) && tool.respond_to?(:onLButtonDown) }
          end
        ensure
          @putting_down = false
        end
      end
    end

    # The host's tool change (by the user, or by the stand-in's script).
    def change_to(id, name)
      @active_tool_id = id
      @active_tool_name = name
      notify(:onActiveToolChanged, self, name, id)
    end

    def select_tool_by_id(id, name) = change_to(id, name)
  end

  class Selection
    include IndexedCollection

    def initialize(model)
      @model = model
      @items = []
    end

    def empty? = @items.empty?
    def include?(entity) = @items.include?(entity)
    def first = @items.first

    def add(*entities)
      entities.flatten.each do |entity|
        raise TypeError, "cannot select #{entity.inspect}" unless entity.is_a?(Entity)
        next if @items.include?(entity)

        @items << entity
        notify(:onSelectionAdded, self, entity)
      end
      @items.length
    end

    def remove(*entities)
      entities.flatten.each { |e| notify(:onSelectionRemoved, self, e) if @items.delete(e) }
      @items.length
    end

    def clear
      @items.clear
      notify(:onSelectionCleared, self)
      self
    end
  end

  class InputPoint
    attr_reader :position, :face, :edge, :vertex, :transformation, :tooltip, :degrees_of_freedom, :depth

    def initialize(point = nil)
      clear
      @position = Geom::Point3d.new(point.to_a) if point
      @valid = !point.nil?
    end

    def clear
      @position = Geom::Point3d.new(0, 0, 0)
      @face = nil
      @edge = nil
      @vertex = nil
      @transformation = Geom::Transformation.new
      @tooltip = ''
      @degrees_of_freedom = 3
      @depth = 0
      @valid = false
      self
    end

    def valid? = @valid
    def display? = @valid
    def copy!(other)
      return self unless other

      @position = other.position.clone
      @face = other.face
      @valid = other.valid?
      self
    end

    def draw(view) = view.drawn << [:input_point, @position]

    # Picks where the view's ray through the pixel meets the ground (z = 0).
    def pick(view, x, y, _inference = nil)
      origin, direction = view.pickray(x, y)
      return false if direction.z.abs < 1e-9

      t = -origin.z / direction.z
      return false if t.negative?

      @position = origin + direction * t
      @tooltip = 'On Ground'
      @valid = true
    end
  end
end
