# The stand-in host's window on the X display: its menus (Extensions and what the plug-in put
# into it) in a menu bar and each shown toolbar as a row of buttons, greyed and checked as the
# commands' states say, and its message boxes; a person runs the plug-in's commands there as in
# the CAD host. Tk's wish draws it (host_window.tcl); this side runs on the host's main thread from
# its event loop: it lays the window out anew when the menus or toolbars change, passes state
# changes, and runs the command a person chose. Closing the window quits the host (asking first
# whether to save a changed document).
#
# It opens when the plug-in shows a toolbar and a person is at the host: VISTREL_HOST_WINDOW=1
# asks for it, 0 keeps it closed; unset, it opens on an X display when the host runs from a
# terminal (standard input and output), as a person starts it, and not in a test's or job's run.

require 'io/wait'

module UI
  class HostWindow
    SCRIPT = File.join(__dir__, 'host_window.tcl')
    STATE_INTERVAL = 0.2 # seconds between two looks at the commands' states

    # Whether the host should show its window now.
    def self.wanted?
      case ENV.fetch('VISTREL_HOST_WINDOW', '')
      when '1' then true
      when '0' then false
      else !ENV.fetch('DISPLAY', '').empty? && $stdin.tty? && STDOUT.tty?
      end
    end

    # Toolbar buttons on the screen once the window shows the current layout: id => [x, y, w, h].
    attr_reader :places
    # Each command the window offers, by the id it answers with.
    attr_reader :commands
    # The menus on the screen now, by their paths ("Extensions/Vistrel").
    attr_reader :shown_menus
    # The X window inside the host's titled window (a number: its parent bears the title), once placed.
    attr_reader :inside

    def initialize(menus, toolbars)
      @menus = menus
      @toolbars = toolbars
      @pipe = IO.popen(['wish', SCRIPT], 'r+')
      @pipe.sync = true
      @input = +''
      @commands = []
      @states = {}
      @labels = {}
      @places = {}
      @shown_menus = []
      @layout = nil
      @layouts_sent = 0
      @layouts_placed = 0
      @next_state_look = 0.0
      send_line('title', hex('SketchUp'))
      at_exit { close }
    end

    def open? = !@pipe.nil?

    # Whether the window shows the current layout and has told where its buttons are.
    def placed? = open? && @layouts_sent.positive? && @layouts_placed == @layouts_sent

    # The host's event loop calls this at every turn: takes what a person did, lays the window out
    # anew if the menus or toolbars changed, and passes the commands' state changes.
    def poll
      return unless open?

      take_answers
      return unless open?

      lay_out if layout_key != @layout
      now = Process.clock_gettime(Process::CLOCK_MONOTONIC)
      return if now < @next_state_look

      @next_state_look = now + STATE_INTERVAL
      pass_states
    end

    def show_message(text)
      send_line('message', hex(text))
    end

    # The text in the window's status bar, until the pointer enters a button.
    def show_status(text)
      send_line('status', hex(text))
    end

    # Asks a person for a file in the window's open or save dialog and waits for the answer, as
    # the host's modal dialog does (its timers go on meanwhile, as in the host's nested event
    # loop): the path, or nil when cancelled. For :open the last argument is the host's filter,
    # for :save the proposed file name.
    def ask_path(kind, title, directory, name)
      answer = ask(kind == :open ? 'openpanel' : 'savepanel', hex(title), hex(directory), hex(kind == :open ? '' : name))
      answer.nil? || answer.empty? ? nil : answer
    end

    # Shows the notice and waits until the person has closed it (its text can be copied).
    def notice(title, text)
      ask('notice', hex(title), hex(text))
      nil
    end

    # Asks whether to save the document's changes before the host ends: :yes, :no or :cancel.
    def ask_save(title)
      { 'yes' => :yes, 'no' => :no }.fetch(ask('asksave', hex("Save changes to \"#{title}\"?")), :cancel)
    end

    def close
      pipe = @pipe or return
      @pipe = nil
      pipe.close
    rescue IOError, SystemCallError
      nil
    end

    private

    # Sends the question and waits for its answer (nil when the window went away).
    def ask(*line)
      @answer = nil
      @asking = true
      send_line(*line)
      while open? && @answer.nil?
        @pipe.wait_readable(0.05)
        take_answers
        UI.fire_due_timers
      end
      @answer
    ensure
      @asking = false
    end

    def send_line(*fields)
      return unless open?

      @pipe.puts(fields.join(' '))
    rescue IOError, SystemCallError
      close
    end

    def hex(text) = text.to_s.unpack1('H*')

    # What the window shows: the menus' and shown toolbars' items, by identity.
    def layout_key
      [@menus.map { |title, menu| [title, menu_key(menu)] },
       @toolbars.select(&:visible?).map { |t| [t.name, t.items.map(&:object_id)] }]
    end

    def menu_key(menu)
      menu.items.map { |item| item.is_a?(Menu) ? [item.title, menu_key(item)] : item.object_id }
    end

    def id_of(command)
      index = @commands.index { |c| c.equal?(command) }
      return index if index

      @commands << command
      @commands.length - 1
    end

    def lay_out
      @layout = layout_key
      @states = {}
      @labels = {}
      send_line('begin')
      @menus.each { |title, menu| lay_out_menu(title, menu) }
      @toolbars.select(&:visible?).each do |toolbar|
        send_line('toolbar', hex(toolbar.name))
        toolbar.items.each do |item|
          if item == :separator
            send_line('separator', hex(toolbar.name))
          else
            help = [item.menu_text, item.status_bar_text].compact.reject(&:empty?).join(': ')
            send_line('item', hex(toolbar.name), id_of(item), hex(item.menu_text), hex(help), hex(item.small_icon))
          end
        end
      end
      send_line('end')
      @layouts_sent += 1
      @places = {}
      pass_states
    end

    def lay_out_menu(path, menu)
      menu.items.each do |item|
        case item
        when :separator then send_line('menu_separator', hex(path))
        when Menu then lay_out_menu("#{path}/#{item.title}", item)
        else send_line('menu', hex(path), id_of(item), hex(item.menu_text), hex(item.shortcut))
        end
      end
    end

    def pass_states
      @commands.each_with_index do |command, id|
        state = begin
          command.state
        rescue StandardError
          1
        end
        pass_label(command, id)
        next if @states[id] == state

        @states[id] = state
        send_line('state', id, state)
      end
    end

    # A menu entry whose text follows the model (Edit > Undo names the step it takes back).
    def pass_label(command, id)
      return unless command.respond_to?(:current_text)

      text = command.current_text
      return if @labels[id] == text

      @labels[id] = text
      send_line('label', id, hex(text))
    end

    def take_answers
      loop do
        @input << @pipe.read_nonblock(4096)
      end
    rescue IO::WaitReadable
      handle_lines
    rescue EOFError, IOError, SystemCallError
      handle_lines
      close
    end

    def handle_lines
      while (newline = @input.index("\n"))
        line = @input.slice!(0..newline).chomp
        handle(*line.split(' '))
      end
    end

    def handle(kind = nil, *fields)
      case kind
      when 'run' then run(fields[0].to_i)
      when 'inside' then @inside = Integer(fields[0].to_s, exception: false)
      when 'place' then @places[fields[0].to_i] = fields[1..4].map(&:to_i)
      when 'placed' then @layouts_placed = fields[0].to_i
      when 'menu_shown' then @shown_menus |= [[fields[0].to_s].pack('H*').force_encoding('UTF-8')]
      when 'menu_hidden' then @shown_menus -= [[fields[0].to_s].pack('H*').force_encoding('UTF-8')]
      when 'path' then @answer = fields[0] == '-' ? '' : [fields[0].to_s].pack('H*').force_encoding('UTF-8')
      when 'asked' then @answer = fields[0].to_s
      when 'noticed' then @answer = 'noticed'
      when 'quit' then Sketchup::HostMenus.close unless @asking
      end
    end

    # A person chose a command: the host runs it, as its menu and toolbar do. An error is shown as
    # the host's console would and the window goes on.
    def run(id)
      command = @commands[id] or return
      return if (command.state & 1) != 0

      command.invoke
      pass_states
    rescue StandardError => e
      warn "Error in command #{command.menu_text.inspect}: #{e.class}: #{e.message}"
    end
  end
end
