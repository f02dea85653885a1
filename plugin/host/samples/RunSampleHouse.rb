# The main job's host: the stand-in host opens the sample house, loads the Vistrel plug-in and
# starts the renderer through it, as a designer would with the toolbar's start button.
#
#   ruby RunSampleHouse.rb                 stays open until the render window is closed
#   ruby RunSampleHouse.rb --pictures DIR  (on an X display without a window manager, e.g. Xvfb)
#       takes a picture of the render window, edits the house (moves the front door, recolours
#       the brick), takes a second picture, prints where both are and ends the host, which
#       closes the application.
#
# Environment: VISTREL_PLUGIN_BINARY_DIR (folder of vistrel_sketchup_bridge.so),
# VISTREL_APPLICATION_PATH (the VistrelStudio.app bundle). Every wait is bounded.

require_relative '../sketchup'
require_relative 'SampleHouse'
require 'fileutils'
require 'tmpdir'

module RunSampleHouse
  PLUGIN_DATA = File.expand_path('../../data', __dir__)
  WINDOW_WAIT = 120.0   # seconds for the render window to appear
  SETTLE = 4.0          # seconds of frames before a picture
  CLOSE_WAIT = 30.0     # seconds for the application to close

  module_function

  def fail!(message)
    warn "host: #{message}"
    exit 1
  end

  def command(title_start)
    toolbar = UI.toolbars.find { |t| t.name == 'Vistrel' } or fail!('the plug-in added no toolbar')
    toolbar.items.find { |i| i.is_a?(UI::Command) && i.menu_text.start_with?(title_start) } or
      fail!("no toolbar command '#{title_start}'")
  end

  def load_plugin
    loader = File.join(PLUGIN_DATA, 'vistrel_loader.rb')
    Sketchup.register_extension('Vistrel For SketchUp', loader)
    $LOAD_PATH.unshift(ENV.fetch('VISTREL_PLUGIN_BINARY_DIR'))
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

  # The render window's X id: the largest mapped top-level window of our application whose name
  # holds "Vistrel" (other programs on the same X server, other Vistrel instances among them, are
  # left alone).
  def render_window
    pid = application_pid or return nil
    tree = IO.popen(%w[xwininfo -root -children], err: File::NULL, &:read)
    candidates = tree.scan(/^\s+(0x\h+) "([^"]*Vistrel[^"]*)":.*?\s(\d+)x(\d+)\+/).map do |id, _name, w, h|
      [id, w.to_i * h.to_i]
    end
    candidates.select! do |id, area|
      area >= 100 * 100 && IO.popen(['xprop', '-id', id, '_NET_WM_PID'], err: File::NULL, &:read)[/= (\d+)/, 1].to_i == pid
    end
    candidates.max_by { |_, area| area }&.first
  end

  def picture(window, path)
    system('import', '-window', window, path) or fail!("could not take a picture of window #{window}")
    path
  end

  def run(pictures)
    textures = Dir.mktmpdir('vistrel-sample-')
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    house = SampleHouse.build(Sketchup.active_model, textures)
    load_plugin
    command('Start').invoke
    if pictures.nil?
      UI.run_until(Float::INFINITY) { command('Live Updates').state == 1 || Sketchup.quit? }
      return
    end

    FileUtils.mkdir_p(pictures)
    window = nil
    UI.run_until(WINDOW_WAIT) { window = render_window }
    fail!('the render window did not appear') if window.nil?
    shown = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    UI.run_until(SETTLE) { false }
    before = picture(window, File.join(pictures, 'house-before-edit.png'))
    SampleHouse.edit(house)
    UI.run_until(SETTLE) { false }
    after = picture(window, File.join(pictures, 'house-after-edit.png'))
    puts "render window shown #{format('%.1f', shown - started)} s after the host started"
    puts "picture before the edit: #{before}"
    puts "picture after the edit:  #{after}"
    Sketchup.quit
    UI.run_until(CLOSE_WAIT) { render_window.nil? }
    fail!('the application did not close') unless render_window.nil?
    # The plug-in's end of the link ends with the host's Ruby runtime; the caller checks then that
    # no shared-memory object of this channel is left.
    puts "link channel: #{format('%08X', Process.pid)}"
  ensure
    FileUtils.rm_rf(textures) if textures
  end
end

if $PROGRAM_NAME == __FILE__
  pictures = ARGV[0] == '--pictures' ? File.expand_path(ARGV.fetch(1)) : nil
  RunSampleHouse.run(pictures)
end
