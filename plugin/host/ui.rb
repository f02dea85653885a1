# The stand-in host's user interface: commands, toolbars and menus that record what the plug-in
# puts into them, message boxes that record their texts, and timers run by the stand-in's event
# loop on the main thread (a clock that tests may also move forward). For a person at the host,
# the menus, shown toolbars and message boxes are also in the host's window (host_window.rb).

require_relative 'host_window'

module UI
  MB_OK = 0
  IDOK = 1

  class Command
    attr_accessor :menu_text, :status_bar_text, :tooltip, :small_icon, :large_icon
    # The host's own commands only: the key that runs it in the host's window ("Ctrl+Z").
    attr_accessor :shortcut

    def initialize(menu_text, &block)
      raise ArgumentError, 'A command needs a block' unless block

      @menu_text = menu_text
      @block = block
      @validation = nil
      @status_bar_text = nil
      @tooltip = nil
    end

    def set_validation_proc(&block)
      @validation = block
      self
    end

    # The user runs the command.
    def invoke = @block.call
    # The host asks for the menu state: 0 enabled, 1 greyed, 8 checked.
    def state = @validation ? @validation.call : 0
    def inspect = "#<UI::Command #{@menu_text.inspect}>"
  end

  class Toolbar
    attr_reader :name, :items

    def initialize(name)
      @name = name
      @items = []
      @visible = false
      UI.toolbars << self
    end

    def add_item(command)
      raise TypeError, "not a command: #{command.inspect}" unless command.is_a?(Command)

      @items << command
      self
    end

    def add_separator
      @items << :separator
      self
    end

    def show
      @visible = true
      UI.open_host_window if HostWindow.wanted?
      true
    end

    def hide = (@visible = false)
    def restore = show
    def visible? = @visible
  end

  class Menu
    attr_reader :title, :items

    def initialize(title)
      @title = title
      @items = []
    end

    def add_item(command, &block)
      command = Command.new(command, &block) unless command.is_a?(Command)
      @items << command
      @items.length
    end

    def add_separator
      @items << :separator
      self
    end

    def add_submenu(title)
      submenu = Menu.new(title)
      @items << submenu
      submenu
    end
  end

  Timer = Struct.new(:id, :interval, :repeat, :due, :block)

  class << self
    def toolbars = (@toolbars ||= [])
    def messages = (@messages ||= [])
    def timer_errors = (@timer_errors ||= [])
    def refresh_count = (@refresh_count ||= 0)
    def timers = (@timers ||= {})

    def menus = (@menus ||= {})
    def menu(name = 'Extensions') = (menus[name] ||= Menu.new(name))

    # The host's window, once opened (nil before).
    attr_reader :host_window

    # Opens the host's window with its menus and shown toolbars, once; answers it.
    # Without Tk's wish the host goes on without its window and says so once.
    def open_host_window
      @host_window = nil if @host_window && !@host_window.open?
      @host_window ||= HostWindow.new(menus, toolbars)
    rescue SystemCallError => e
      warn "host: no host window (#{e.message}); install Debian's tk for it" unless @host_window_refused
      @host_window_refused = true
      nil
    end

    # The host's file dialogs: the path a person chose, or nil (cancelled, or no window to ask in).
    def openpanel(title = 'Open', directory = '', filter = '') = @host_window&.ask_path(:open, title, directory, filter)
    def savepanel(title = 'Save', directory = '', filename = '') = @host_window&.ask_path(:save, title, directory, filename)

    def messagebox(text, _type = MB_OK, _title = nil)
      messages << text.to_s
      @host_window&.show_message(text)
      IDOK
    end

    def refresh_toolbars
      @refresh_count = refresh_count + 1
      nil
    end

    def start_timer(seconds, repeat = false, &block)
      raise ArgumentError, 'A timer needs a block' unless block

      @next_timer_id = (@next_timer_id || 0) + 1
      interval = seconds.to_f
      timers[@next_timer_id] = Timer.new(@next_timer_id, interval, repeat ? true : false, clock + interval, block)
      @next_timer_id
    end

    def stop_timer(id)
      timers.delete(id) ? true : false
    end

    # The stand-in's clock: monotonic seconds plus what tests moved it forward.
    def clock = Process.clock_gettime(Process::CLOCK_MONOTONIC) + (@clock_offset || 0.0)
    def advance(seconds) = (@clock_offset = (@clock_offset || 0.0) + seconds)

    # Fires every timer that is due, once each, in the order of their due times. A timer's
    # error is recorded and printed, as the host's console would, and the loop goes on; a signal
    # (SIGTERM, Ctrl+C) or an exit that arrives in a timer ends the host.
    def fire_due_timers
      now = clock
      due = timers.values.select { |t| t.due <= now }.sort_by(&:due)
      due.each do |timer|
        next unless timers.key?(timer.id)

        if timer.repeat
          timer.due = now + timer.interval
        else
          timers.delete(timer.id)
        end
        begin
          timer.block.call
        rescue SignalException, SystemExit
          raise
        rescue Exception => e # rubocop:disable Lint/RescueException
          timer_errors << e
          warn "Error in timer #{timer.id}: #{e.class}: #{e.message}"
        end
      end
      due.length
    end

    # Runs the event loop until the block answers true or the time is up; answers the block's
    # last answer. Between due timers the loop waits for the next one.
    def run_until(timeout = 10.0)
      deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + timeout
      loop do
        fire_due_timers
        @host_window&.poll
        result = yield
        return result if result
        return result if Process.clock_gettime(Process::CLOCK_MONOTONIC) >= deadline

        next_due = timers.values.map(&:due).min
        wait = next_due ? [[next_due - clock, 0.0].max, 0.01].min : 0.01
        sleep(wait) if wait.positive?
      end
    end
  end
end
