# The main job's host: the stand-in host opens the sample house, loads the Vistrel plug-in and
# starts the renderer through it, as a designer would with the toolbar's start button.
#
#   ruby RunSampleHouse.rb                 stays open until the render window is closed, then ends
#                                          the host, which closes the application
#   ruby RunSampleHouse.rb MODEL           the same with a model of one's own (.gltf or .glb, a
#                                          glTF model or a document saved with File > Save)
#   ruby RunSampleHouse.rb --pictures DIR  (on an X display, e.g. Xvfb with openbox)
#       closes the welcome window a first start shows over the main window; once the
#       application has the model, its picture has settled and the renderer says the view
#       rests (its lighting converged), takes a picture of the main window (its toolbar and
#       render view), edits the house (moves the front door, recolours the brick), waits for
#       the edit to reach the application and its picture to settle and rest again, takes a
#       second picture, writes the render view's place in them (WxH+X+Y) to
#       DIR/render-area.txt, prints where all are and ends the host, which closes the
#       application (the renderer prints its frame times as it ends).
#   Either way, when VistrelStudio ends unasked (it crashed, or was killed), the host says so,
#   names its log, the renderer's log and the crash report it wrote (in the crash report folder
#   beside the renderer's log), on the terminal and in a notice in its window when that is open
#   (then offering to save a changed document), and ends with 1.
#
# Environment: VISTREL_PLUGIN_BINARY_DIR (folder of vistrel_sketchup_bridge.so, its loader and the
# plug-in folder vistrel_plugin beside it, as the build installs them),
# VISTREL_APPLICATION_PATH (the VistrelStudio.app bundle), VISTREL_LOG_PATH (the application's log,
# which the host reads to know when its updates have arrived; DIR/application.log when unset).
# With a log path, the host's Ruby console (what the plug-in prints) is kept beside it in
# host-console.log and shows only the plug-in's warnings and errors on the terminal.
# Every wait is bounded and waits on what the application shows or logs, never on time alone.

require_relative '../sketchup'
require_relative '../console'
require_relative 'SampleHouse'
require 'fileutils'
require 'tmpdir'

module RunSampleHouse
  WINDOW_WAIT = 120.0   # seconds for the render window to appear
  UPDATE_WAIT = 120.0   # seconds for the application to take the model or the edit
  SETTLE_WAIT = 60.0    # seconds for the window's picture to settle
  REST_WAIT = 180.0     # seconds for the view to come to rest at its size: on two loaded cores its
                        # lighting took a minute's frames to converge, the views panel's the longest
  CLOSE_WAIT = 30.0     # seconds for the application to close
  PANEL_WAIT = 30.0     # seconds for a side panel to open
  SHOT_INTERVAL = 0.25  # seconds between two looks at the window
  STEADY_SHOTS = 4      # looks in a row that must agree
  STEADY = 1.5          # mean difference of two looks (8-bit levels) that counts as agreeing
  CHANGED = 3.0         # mean difference from the picture before the edit that shows the edit
  LONGEST_FRAME = 2.0   # seconds: the longest frame the steadiness waits for
  LOOK_INTERVAL = 0.1   # seconds between two looks for a window or into the log: each look for a
                        # window starts programs, which would take the cores from the starting
                        # application if they ran at every turn of the host's event loop
  STARTED_AT = Time.now # a crash report of this run is newer

  module_function

  # The product's version, as every program of the build names it: the project's version with a
  # fourth part.
  def version
    project = File.read(File.expand_path('../../../CMakeLists.txt', __dir__))
    "#{project[/project\(Vistrel VERSION ([\d.]+)/, 1] or raise 'the project names no version'}.0"
  end

  def fail!(message)
    warn "host: #{message}"
    exit 1
  end

  # Runs the host's event loop (its timers at every turn) until the block answers true or the
  # time is up, asking the block only every LOOK_INTERVAL; answers the block's last answer. An
  # application that ends meanwhile, unasked, ends the host with a word to the person.
  def poll_until(timeout)
    next_look = 0.0
    answer = nil
    UI.run_until(timeout) do
      now = Process.clock_gettime(Process::CLOCK_MONOTONIC)
      next false if now < next_look

      next_look = now + LOOK_INTERVAL
      tell_application_ended if application_ended?
      answer = yield
    end
    answer || yield
  end

  # The plug-in's command by its id (the plug-in's name for it, the same in every language: its
  # shown title follows the language the person chose).
  def command(id)
    commands = defined?(Vistrel::COMMANDS) ? Vistrel::COMMANDS : {}
    commands[id] or fail!("the plug-in has no command #{id}")
  end

  def load_plugin
    # The plug-in as installed: its loader and plug-in folder (text tables, icons) beside the module.
    installed = ENV.fetch('VISTREL_PLUGIN_BINARY_DIR')
    loader = File.join(installed, 'vistrel_loader.rb')
    Sketchup.register_extension('Vistrel For SketchUp', loader)
    $LOAD_PATH.unshift(installed)
    require loader
    fail!("the plug-in could not start: #{UI.messages.inspect}") unless UI.messages.empty?
  end

  # The application's process: the plug-in starts it as a child of this host.
  def application_pid
    Dir.glob('/proc/[0-9]*/stat').each do |stat|
      text = File.read(stat)
      next unless text.include?('(VistrelStudio)')
      return stat[%r{/proc/(\d+)/}, 1].to_i if text[(text.rindex(')') + 2)..].split[1].to_i == Process.pid
    rescue SystemCallError
      next
    end
    nil
  end

  # The X windows of our application whose name holds "Vistrel", as [id, area]: anywhere in the
  # tree, since a window manager reparents each top-level window into a frame of its own (other
  # programs on the same X server, other Vistrel instances among them, are left alone).
  def application_windows(name = /Vistrel/)
    pid = application_pid or return []
    tree = IO.popen(%w[xwininfo -root -tree], err: File::NULL, &:read)
    found = tree.scan(/^\s+(0x\h+) "([^"]*)":.*?\s(\d+)x(\d+)\+/).filter_map do |id, title, w, h|
      [id, w.to_i * h.to_i] if title.match?(name)
    end
    found.select do |id, _|
      IO.popen(['xprop', '-id', id, '_NET_WM_PID'], err: File::NULL, &:read)[/= (\d+)/, 1].to_i == pid
    end
  end

  # The render window's X id: the largest window of our application whose name holds "Vistrel".
  # With `with_view`, only a shown window that already holds its render view counts: while the
  # application starts, its progress window may be the only one up (on a loaded machine for many
  # seconds), and it goes again.
  def render_window(with_view: false)
    candidates = application_windows.select { |_, area| area >= 100 * 100 }
    candidates.select! { |id, _| viewable?(id) && render_view?(id) } if with_view
    candidates.max_by { |_, area| area }&.first
  end

  def viewable?(window)
    IO.popen(['xwininfo', '-id', window], err: File::NULL, &:read).include?('Map State: IsViewable')
  end

  # The X window's role (WM_WINDOW_ROLE), which the application gives a window as its identity.
  def window_role(window)
    IO.popen(['xprop', '-id', window, 'WM_WINDOW_ROLE'], err: File::NULL, &:read)[/= "([^"]*)"/, 1]
  end

  # The welcome window with the first steps opens over the main window at a first start: closed,
  # as a person closes it, with its key (Escape), before the pictures are taken. It is found by
  # its role, its title being in the person's language.
  def close_first_tips
    tips = application_windows(//).map(&:first).find { |id| window_role(id) == 'FirstTips' && viewable?(id) } or return
    system('xdotool', 'windowfocus', tips, 'key', '--window', tips, 'Escape') or
      fail!("could not press a key in the welcome window #{tips}")
    poll_until(PANEL_WAIT) { !viewable?(tips) } or fail!("the welcome window #{tips} did not close")
  end

  # The application's log (the plug-in's child inherits this host's environment).
  def application_log
    ENV.fetch('VISTREL_LOG_PATH')
  end

  # How many of the host's updates (the model, each edit) the application has passed to its
  # renderer, as its log says.
  def world_updates
    File.foreach(application_log).count { |line| line.include?('World update ended') }
  rescue SystemCallError
    0
  end

  def wait_for_world_update(count)
    poll_until(UPDATE_WAIT) { world_updates > count } or
      fail!("the application did not take update #{count + 1} within #{UPDATE_WAIT} s (log #{application_log})")
  end

  # How many times the renderer has switched to an update (the frame it was drawing then is the
  # first to show it), as the application's log says.
  def world_switches
    File.foreach(application_log).count { |line| line.include?('World update switched in') }
  rescue SystemCallError
    0
  end

  def wait_for_world_switch(count)
    poll_until(UPDATE_WAIT) { world_switches > count } or
      fail!("the renderer did not switch to update #{count + 1} within #{UPDATE_WAIT} s (log #{application_log})")
  end

  # The renderer's own log (it rolls over at 10 MB): it says when the scene of a world it switched
  # to has all its textures in place.
  def renderer_log
    File.join(ENV['XDG_DATA_HOME'] || File.join(Dir.home, '.local', 'share'), 'Vistrel', 'Logs', 'VistrelRenderer.log')
  end

  def renderer_log_size
    File.size(renderer_log)
  rescue SystemCallError
    0
  end

  # What the renderer logged after `offset` bytes of its log (all of it if the log rolled over).
  def renderer_log_since(offset)
    File.open(renderer_log, 'rb') do |file|
      file.seek(offset > file.size ? 0 : offset)
      file.read
    end
  end

  # Whether the last world the renderer switched to after `offset` bytes of its log has loaded.
  def switched_world_loaded?(offset)
    text = renderer_log_since(offset)
    switched = text.rindex('----- Finished switching buffer -----') or return false
    loaded = text.rindex('----- Switched world loaded -----')
    !loaded.nil? && loaded > switched
  rescue SystemCallError
    false
  end

  # Waits until the world switched to since `offset` has its textures: a picture before that may
  # show the model without them, and one after the edit the textures' arrival instead of the edit.
  def wait_for_switched_world_loaded(offset)
    poll_until(UPDATE_WAIT) { switched_world_loaded?(offset) } or
      warn("host: the renderer did not say the switched world loaded within #{UPDATE_WAIT} s (#{renderer_log})")
  end

  # Waits until the renderer says, after `offset` bytes of its log, that the view rests at the
  # render view's present size: its converged picture at that size, the exposure settled, is on
  # the screen and stays until something changes. A view that has just been resized may first
  # show its old picture shifted, or soft frames while its shading resolution recovers from the
  # slow frame that rebuilt the window's images.
  def wait_for_view_at_rest(window, offset)
    at_rest = poll_until(REST_WAIT) do
      size = render_area(window)&.[](/\A\d+x\d+/)
      !size.nil? && renderer_log_since(offset).include?("----- View at rest #{size} -----")
    end
    warn("host: the renderer did not say the view rests at its size within #{REST_WAIT} s (#{renderer_log})") unless at_rest
  end

  # A small sample of the window's picture (raw RGB), for telling frames apart.
  def look(window)
    IO.popen(['import', '-window', window, '-resize', '80x60!', '-depth', '8', 'rgb:-'], 'rb', err: File::NULL, &:read)
  end

  def difference(a, b)
    return Float::INFINITY if a.nil? || b.nil? || a.empty? || a.bytesize != b.bytesize

    a.bytes.zip(b.bytes).sum { |x, y| (x - y).abs }.fdiv(a.bytesize)
  end

  # Waits until the window's picture holds still (the model or the edit has been drawn and the
  # renderer's exposure and accumulation have settled): STEADY_SHOTS looks in a row within STEADY
  # of each other, over at least twice the longest time one frame stayed on screen (at most
  # LONGEST_FRAME), and, with `unlike`, all at least CHANGED away from that picture. On a loaded
  # machine one frame of the camera's flight to the view can outlast STEADY_SHOTS looks. Only the
  # frames after the first that shows the change count: the wait for that first one (the model's
  # upload, say) says nothing of how long the frames after it stay. With
  # `since` (the look when the renderer switched to the update), the looks must also show a frame
  # drawn after it, unless that look already showed the change: the exposure's drift alone can move
  # the picture CHANGED away from `unlike`. Returns the last look.
  def wait_for_settled_picture(window, unlike: nil, since: nil)
    since = nil if since && unlike && difference(since, unlike) >= CHANGED
    last = nil
    agreeing = 0
    next_look = 0.0
    redrawn = since.nil?
    shown_at = steady_at = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    longest_frame = 0.0
    was_changed = false
    settled = UI.run_until(SETTLE_WAIT) do
      now = Process.clock_gettime(Process::CLOCK_MONOTONIC)
      next false if now < next_look

      next_look = now + SHOT_INTERVAL
      shot = look(window)
      redrawn ||= difference(shot, since) > STEADY
      changed = redrawn && (unlike.nil? || difference(shot, unlike) >= CHANGED)
      if last && shot != last
        longest_frame = [longest_frame, now - shown_at].max.clamp(0.0, LONGEST_FRAME) if was_changed
        shown_at = now
      end
      was_changed = changed
      if changed && difference(shot, last) <= STEADY
        agreeing += 1
      else
        agreeing = 0
        steady_at = now
      end
      last = shot
      agreeing + 1 >= STEADY_SHOTS && now - steady_at >= 2 * longest_frame
    end
    warn "host: the picture did not settle within #{SETTLE_WAIT} s; taking it as it is" unless settled
    last
  end

  # Whether the application's process still runs (an ended one that is not yet reaped does not).
  def application_running?
    pid = application_pid or return false
    File.read("/proc/#{pid}/stat")[/\) (\S)/, 1] != 'Z'
  rescue SystemCallError
    false
  end

  # Whether the application, once seen running, has ended without the host closing it (it
  # crashed, or something killed it). Its process number is kept: its log and its crash report
  # are named by it.
  def application_ended?
    return false if @closing

    @application ||= application_pid
    !@application.nil? && !application_running?
  end

  # Ends the host, which closes the application: from now on its end is expected.
  def quit
    @closing = true
    Sketchup.quit
  end

  # The folder of crash reports, beside the renderer's log.
  def crash_report_folder
    File.join(File.dirname(renderer_log), 'CrashReports')
  end

  # The crash report that the application's process `pid` wrote during this run, if it wrote one.
  def crash_report(pid)
    Dir.glob(File.join(crash_report_folder, "Vistrel*_#{pid}{,_[0-9]*}.txt"))
       .select { |file| File.mtime(file) >= STARTED_AT }.max_by { |file| File.mtime(file) }
  end

  # The application's own log: where the host asked for it, else the one it names by its process.
  def application_log_of(pid)
    log = ENV.fetch('VISTREL_LOG_PATH', '')
    return log unless log.empty?

    state = ENV['XDG_STATE_HOME'] || File.join(Dir.home, '.local', 'state')
    Dir.glob(File.join(state, 'Vistrel', "VistrelStudio_*_#{pid}.log")).first || File.join(state, 'Vistrel')
  end

  # Tells the person that the application ended unexpectedly and where its log and its crash
  # report are, and ends the host with 1.
  def tell_application_ended
    report_application_ended
    quit
    exit 1
  end

  # Says that the application ended unexpectedly and where its log and its crash report are: on
  # the terminal and, in a run for a person with the host's window open, in a notice there, which
  # they close (its text can be copied). A run that takes pictures has nobody to close it.
  def report_application_ended
    pid = @application
    report = crash_report(pid)
    told = ["VistrelStudio ended unexpectedly (process #{pid}); its log is #{application_log_of(pid)}, " \
            "the renderer's #{renderer_log}",
            report ? "its crash report is #{report}" : "it wrote no crash report into #{crash_report_folder} " \
                                                       '(a process killed from outside, as for want of memory, cannot)']
    told.each { |line| warn "host: #{line}" }
    return unless @for_person && UI.host_window&.open?

    UI.host_window.notice('VistrelStudio Ended', "#{told.map { |line| line[0].upcase + line[1..] }.join(".\n")}.")
  end

  # The host's Ruby console beside the application's log, when there is one.
  def install_console
    log = ENV.fetch('VISTREL_LOG_PATH', '')
    return if log.empty? || $stdout.is_a?(Sketchup::RubyConsole)

    FileUtils.mkdir_p(File.dirname(log))
    console = File.join(File.dirname(log), 'host-console.log')
    Sketchup::RubyConsole.install(console)
    puts "host: the plug-in's messages are in #{console}, VistrelStudio's in #{log}"
  end

  # Ends the host: the plug-in closes the application, which this waits for.
  def quit_host
    quit
    poll_until(CLOSE_WAIT) { !application_running? }
    fail!('the application did not close') if application_running?
  end

  # Where the render view lies in the main window, as "WxH+X+Y": the window's largest child.
  def render_area(window)
    tree = IO.popen(['xwininfo', '-children', '-id', window], err: File::NULL, &:read)
    children = tree.scan(/^\s+0x\h+ .*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s/).map { |values| values.map(&:to_i) }
    width, height, x, y = children.max_by { |w, h, _, _| w * h }
    width && "#{width}x#{height}+#{x}+#{y}"
  end

  # Whether the window holds a child of a render view's size.
  def render_view?(window)
    width, height = render_area(window)&.scan(/\d+/)&.map(&:to_i)
    width.to_i >= 100 && height.to_i >= 100
  end

  # Opens the views side panel beside the render view as a person does, with its key (F), and
  # waits until the render view has made room for it and rests at its new size.
  def open_views_panel(window)
    width = render_area(window).to_i
    offset = renderer_log_size
    system('xdotool', 'windowfocus', window, 'key', '--window', window, 'f') or
      fail!("could not press a key in window #{window}")
    poll_until(PANEL_WAIT) { render_area(window).to_i < width } or
      fail!("the views panel did not open in window #{window}")
    wait_for_view_at_rest(window, offset)
  end

  def picture(window, path)
    system('import', '-window', window, path) or fail!("could not take a picture of window #{window}")
    path
  end

  # The model a person named, or the sample house. A model made elsewhere, opened now or later
  # from the host's File menu, stands on the host's lawn as the house stands on its own.
  def open_model(model_file, textures)
    Sketchup.ground_own_models = true
    return SampleHouse.build(Sketchup.active_model, textures) unless model_file

    Sketchup.open_file(model_file)
    nil
  rescue Sketchup::ModelFileError => e
    fail!("the model could not be opened: #{e.message}")
  end

  def run(pictures, model_file = nil)
    textures = Dir.mktmpdir('vistrel-sample-')
    if pictures
      FileUtils.mkdir_p(pictures)
      ENV['VISTREL_LOG_PATH'] ||= File.join(pictures, 'application.log')
    end
    install_console
    # A person here has no host view to click into: the host puts down what a tool places.
    Sketchup::Tools.points_for_person = true
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    loaded_from = renderer_log_size
    house = open_model(model_file, textures)
    load_plugin
    command('StartVistrelCommand').invoke
    @for_person = pictures.nil?
    if @for_person
      window = nil
      if ENV['DISPLAY']
        poll_until(WINDOW_WAIT) { window = render_window(with_view: true) }
        # The house is shown once the renderer has switched to the model (its log tells).
        poll_until(UPDATE_WAIT) { world_switches.positive? } if window && ENV['VISTREL_LOG_PATH']
      end
      puts "host: VistrelStudio shows #{model_file ? Sketchup.active_model.title : 'the sample house'} in its render " \
           "window#{window && " (X window #{window})"}; the host's File menu saves it with its views (Ctrl+S) and " \
           'opens another, Edit > Undo (Ctrl+Z) takes the last edit back; close the render window to end'
      UI.run_until(Float::INFINITY) { command('EnableOrDisableLiveUpdatesCommand').state == 1 || Sketchup.quit? }
      # The plug-in stops when the window is closed, and also when the application has gone;
      # either way a changed document is offered for saving first (Cancel leaves the host and its
      # window open until that is closed).
      ended = application_ended?
      report_application_ended if ended
      unless Sketchup.quit?
        Sketchup::HostMenus.close
        UI.run_until(Float::INFINITY) { Sketchup.quit? }
      end
      if ended
        quit
        exit 1
      end
      puts 'host: the render window was closed; the host ends and closes VistrelStudio'
      quit_host
      return
    end

    window = nil
    poll_until(WINDOW_WAIT) { window = render_window(with_view: true) }
    fail!('the render window did not appear') if window.nil?
    close_first_tips
    shown = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    # The model has been drawn when the picture differs from the empty world's, looked at before
    # the renderer switched to the model. A look that may have come after the switch does not
    # tell, and none is needed: the renderer logs the switched world as loaded once the first
    # frame that shows it has been presented, so every look after that shows the model. The
    # picture then only has to hold still (the frame drawn at the switch may already show the
    # model, its sky and its ground as they stay: a change from it may never come).
    empty = look(window)
    empty = nil unless world_switches.zero?
    wait_for_world_update(0)
    wait_for_world_switch(0)
    wait_for_switched_world_loaded(loaded_from)
    shown_before = wait_for_settled_picture(window, unlike: empty)
    # Still pictures come from the view at rest: its lighting converged, not only steady from one
    # look to the next (the light the walls throw on the ground fades slower than that notices).
    wait_for_view_at_rest(window, loaded_from)
    before = picture(window, File.join(pictures, 'house-before-edit.png'))
    updates = world_updates
    switches = world_switches
    loaded_from = renderer_log_size
    SampleHouse.edit(house)
    wait_for_world_update(updates)
    wait_for_world_switch(switches)
    wait_for_switched_world_loaded(loaded_from)
    shown_after = wait_for_settled_picture(window, unlike: shown_before, since: look(window))
    wait_for_view_at_rest(window, loaded_from)
    after = picture(window, File.join(pictures, 'house-after-edit.png'))
    area = render_area(window) or fail!("the main window #{window} holds no render view")
    File.write(File.join(pictures, 'render-area.txt'), "#{area}\n")
    puts "render view in the pictures: #{area}"
    # Then the views panel beside the edited house: it lists the host's scenes.
    open_views_panel(window)
    wait_for_settled_picture(window, unlike: shown_after)
    panel = picture(window, File.join(pictures, 'views-panel.png'))
    File.write(File.join(pictures, 'views-panel-area.txt'), "#{render_area(window)}\n")
    puts "render window shown #{format('%.1f', shown - started)} s after the host started"
    puts "picture before the edit: #{before}"
    puts "picture after the edit:  #{after}"
    puts "picture with the views panel: #{panel}"
    quit
    poll_until(CLOSE_WAIT) { render_window.nil? }
    fail!('the application did not close') unless render_window.nil?
    # The plug-in's end of the link ends with the host's Ruby runtime; the caller checks then that
    # no shared-memory object of this channel is left.
    puts "link channel: #{format('%08X', Process.pid)}"
  ensure
    FileUtils.rm_rf(textures) if textures
  end
end

if $PROGRAM_NAME == __FILE__
  usage = <<~TEXT
    Usage: RunSampleHouse.rb [--pictures DIR | MODEL]
    The stand-in host opens the sample house, or MODEL (a .gltf or .glb file: a glTF model or a
    document the host saved), loads the Vistrel plug-in and starts VistrelStudio through it.
    Without --pictures it runs until the render window is closed; the host's window has File >
    Open, Save (Ctrl+S, which keeps the views made in VistrelStudio) and Edit > Undo (Ctrl+Z).
    With --pictures (on an X display, e.g. Xvfb with openbox) it takes pictures of the render
    window before and after an edit of the house, and one with the views panel open, into DIR
    and ends. When VistrelStudio ends unexpectedly, it says where its log and crash report are
    and ends with 1.

    Options:
      --pictures DIR  take the three pictures into DIR
      -h, --help      show this text and end
      --version       show the version and end
  TEXT
  name = File.basename(__FILE__)
  refuse = lambda do |what|
    warn "#{name}: #{what} (see #{name} --help)"
    exit 2
  end
  pictures = nil
  operands = []
  arguments = ARGV.dup
  until arguments.empty?
    argument = arguments.shift
    case argument
    when '--'
      operands.concat(arguments)
      arguments.clear
    when '-h', '--help'
      puts usage
      exit 0
    when '--version'
      puts "#{name} #{RunSampleHouse.version}"
      exit 0
    when '--pictures'
      pictures = arguments.shift or refuse.call('--pictures needs a folder')
      pictures = File.expand_path(pictures)
    when /\A-./
      refuse.call("unknown option '#{argument}'")
    else
      operands << argument
    end
  end
  refuse.call("takes at most one model, #{operands.size} given") if operands.size > 1
  refuse.call('takes pictures of the sample house only, not of a model given') if pictures && !operands.empty?
  # Each line reaches the person at once, also through a pipe (run.sh copies it into its log).
  $stdout.sync = true
  RunSampleHouse.run(pictures, operands.first && File.expand_path(operands.first))
end
