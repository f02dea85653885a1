# The main job's host run for a person (RunSampleHouse.rb MODEL) with the real plug-in and
# VistrelStudio, on the test's own display (OwnDisplay): the host's window is driven with real
# keys, the studio's windows through its test automation socket, which clicks and types into them
# with real Qt input events. Every wait ends with what it waits for or after WAIT seconds; one
# still running at the test's limit is named (test_limit.rb).

require 'fileutils'
require 'socket'
require 'tmpdir'
require_relative 'gltf_fixtures'
require_relative 'own_display'

class StudioRun
  WAIT = 120

  attr_reader :pid, :output

  def self.until_true(limit = WAIT, &block)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + limit
    TestLimit.waiting do
      until (answer = block.call)
        return nil if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline

        sleep 0.1 # between two looks
      end
      answer
    end
  end

  # Starts the host on the model. The automation's folder is short (a local socket's name has
  # room for about a hundred characters) and this user's alone, as the studio asks.
  def initialize(model)
    @automation = Dir.mktmpdir('vistrel-run-', '/tmp')
    File.chmod(0o700, @automation)
    @output = File.join(@automation, 'host.txt')
    @pid = Process.spawn({ 'VISTREL_HOST_WINDOW' => '1', 'VISTREL_TEST_AUTOMATION' => @automation },
                         'ruby', File.expand_path('../samples/RunSampleHouse.rb', __dir__), model,
                         in: File::NULL, %i[out err] => @output)
    at_exit { finish }
    TestLimit.report { "the host (process #{@pid}) said:\n#{said.lines.last(20).join}" }
  end

  # The test's own display and folder, with the two tables' .glb in it: [folder, the .glb].
  def self.prepare(name)
    OwnDisplay.start
    folder = Dir.mktmpdir(name)
    at_exit { FileUtils.rm_rf(folder) }
    [folder, GltfFixtures.two_tables.write_glb(File.join(folder, 'tables.glb'))]
  end

  # The host's console (what the plug-in prints), beside the studio's log.
  def self.console = File.join(File.dirname(ENV.fetch('VISTREL_LOG_PATH')), 'host-console.log')

  def self.console_says?(text) = File.exist?(console) && File.read(console).include?(text)

  def until_true(limit = WAIT, &block) = StudioRun.until_true(limit, &block)

  # What the host said on the terminal so far.
  def said = (File.read(@output) rescue '')

  # The studio's main window, once it shows the model (its title is the model's name).
  def studio_window(title)
    until_true { OwnDisplay.viewable_windows("#{title} - Vistrel").first }
  end

  def host_window = until_true { OwnDisplay.viewable_windows('SketchUp').first }

  # The tips that show above the studio's main window at every start (on a loaded machine some
  # seconds after it), closed as a person closes them, with Escape, before going on: twice on two
  # loaded cores the main window, closed while they were shown, stayed open. Whether they closed.
  def close_tips
    tips = until_true { OwnDisplay.viewable_windows('How To Get Started').first } or return false
    OwnDisplay.activate(tips) && OwnDisplay.keys('Escape') && until_true { !OwnDisplay.viewable?(tips) }
  end

  # The keys typed into the host's window, brought to the front as a person clicks it.
  def keys_in_host(*keys)
    window = host_window or return false
    OwnDisplay.activate(window) && OwnDisplay.keys(*keys)
  end

  # The studio's answer to one automation command ("OK ..." or "ERROR ..."); nil once it ended.
  def studio(line)
    @socket ||= until_true { UNIXSocket.new(File.join(@automation, 'automation.socket')) rescue nil }
    return nil unless @socket

    @socket.puts(line)
    TestLimit.waiting("the studio's answer to #{line.inspect}") { @socket.gets&.chomp }
  rescue SystemCallError, IOError
    nil
  end

  # Asks the studio the same until its answer satisfies the block.
  def studio_until(line, limit = WAIT, &test) = until_true(limit) { (answer = studio(line)) && test.call(answer) && answer }

  # A picture of the render view that the studio takes, converged over `frames` frames: its path,
  # nil when the studio did not answer with one.
  def capture(name, frames: 8) = studio("capture #{name} #{frames}").to_s[/\AOK (.+)\z/, 1]

  # The mean colour [r, g, b] of the rows from `top` to `bottom` (fractions of its height) of a
  # picture of the render view that the studio takes, converged over `frames` frames.
  def mean_colour(name, top, bottom, frames: 8)
    picture = capture(name, frames: frames) or return nil
    StudioRun.mean_in(picture, 0.0, 1.0, top, bottom)
  end

  # The mean colour [r, g, b] (8-bit sRGB) of the part of a picture from `left` to `right` and
  # `top` to `bottom` (fractions of its width and height).
  def self.mean_in(picture, left, right, top, bottom)
    width, height = IO.popen(['identify', '-format', '%w %h', picture], &:read).split.map(&:to_i)
    x = (left * width).round
    y = (top * height).round
    part = "#{[(right * width).round - x, 1].max}x#{[(bottom * height).round - y, 1].max}+#{x}+#{y}"
    IO.popen(['convert', picture, '-crop', part, '+repage', '-resize', '1x1!', '-depth', '8', 'rgb:-'], 'rb',
             &:read).bytes
  end

  # Those rows of such a picture, top to bottom, each a list of its pixels [r, g, b].
  def rows(name, top, bottom, frames: 8)
    picture = capture(name, frames: frames) or return nil
    width, height = IO.popen(['identify', '-format', '%w %h', picture], &:read).split.map(&:to_i)
    rows = "#{width}x#{((bottom - top) * height).round}+0+#{(top * height).round}"
    IO.popen(['convert', picture, '-crop', rows, '+repage', '-depth', '8', 'rgb:-'], 'rb', &:read).bytes
      .each_slice(3).each_slice(width).to_a
  end

  # The host's window of that title, brought to the front as the person turns to it.
  def answer_window(title)
    window = until_true { OwnDisplay.viewable_windows(title).first } or return false
    OwnDisplay.activate(window)
  end

  # A file dialog of the host's answered with the path, typed as a person types it.
  def answer_file_dialog(title, path)
    answer_window(title) && system('xdotool', 'type', '--delay', '20', path) && OwnDisplay.keys('Return')
  end

  # The host's end, [pid, status], once it came.
  def ended(limit = WAIT) = (@ended ||= until_true(limit) { Process.wait2(@pid, Process::WNOHANG) })

  def finish
    @socket&.close
    Process.kill('TERM', @pid) unless ended(0)
  rescue SystemCallError, IOError
    nil
  ensure
    FileUtils.rm_rf(@automation)
  end
end
