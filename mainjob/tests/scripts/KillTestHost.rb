# The host of the kill tests: the sample house (with a large generated terrace beside it when the
# application is to be killed, so that sending the model takes a while); loads the plug-in and
# starts the application. Lines starting with "kill test:" are for the test; every wait is bounded.
#
#   ruby -r ./MergedOutput.rb KillTestHost.rb application
#       the test kills the application while the model is sent; the host waits until the plug-in
#       has told it and stopped, edits the house, quits and ends with 0
#   ruby -r ./MergedOutput.rb KillTestHost.rb host
#       the test kills this host once the render window is shown

require_relative '../../../plugin/host/samples/RunSampleHouse'

module KillTestHost
  module_function

  # Small tiles, each a face with a mesh of its own: many records to send.
  def terrace(model, count)
    group = model.entities.add_group
    side = Math.sqrt(count).ceil
    count.times do |i|
      x = 500 + (i % side) * 12.0
      y = -400 + (i / side) * 12.0
      group.entities.add_face([x, y, 0.2], [x + 10, y, 0.2], [x + 10, y + 10, 0.2], [x, y + 10, 0.2])
    end
  end

  def run(victim)
    textures = textures_folder(victim)
    house = SampleHouse.build(Sketchup.active_model, textures)
    terrace(Sketchup.active_model, Integer(ENV.fetch('VISTREL_KILL_TEST_TILES', '20000'))) if victim == 'application'
    RunSampleHouse.load_plugin
    puts 'kill test: starting the application'
    RunSampleHouse.command('StartVistrelCommand').invoke
    puts 'kill test: the model was handed to the link'
    victim == 'host' ? wait_to_be_killed : go_on_without_application(house)
  ensure
    FileUtils.rm_rf(textures) if textures
  end

  # Under the test's own run folder, emptied first: a killed host never reaches its ensure clause.
  def textures_folder(victim)
    root = ENV.fetch('VISTREL_TEST_RUN_ROOT', nil)
    return Dir.mktmpdir('vistrel-kill-') if root.nil? || root.empty?

    folder = File.join(root, "kill-textures-#{victim}")
    FileUtils.rm_rf(folder)
    FileUtils.mkdir_p(folder)
    folder
  end

  def wait_to_be_killed
    window = nil
    RunSampleHouse.poll_until(RunSampleHouse::WINDOW_WAIT) { window = RunSampleHouse.render_window }
    RunSampleHouse.fail!('the render window did not appear') if window.nil?
    puts 'kill test: render window shown'
    UI.run_until(120) { false }
    RunSampleHouse.fail!('the host was not killed')
  end

  # What the plug-in writes to the host's console, recorded on its way out.
  class Console
    attr_reader :text

    def initialize(out)
      @out = out
      @text = +''
    end

    def write(*parts)
      parts.each { |part| @text << part.to_s }
      @out.write(*parts)
    end

    def puts(*lines)
      lines.each { |line| write(line.to_s.end_with?("\n") ? line.to_s : "#{line}\n") }
      nil
    end

    def flush = @out.flush
    def sync = true
  end

  # The plug-in tells the host's console that the application has gone and stops, which greys
  # its switches; the host edits the house (the plug-in's observers run with nobody at the link's
  # other end) and quits.
  def go_on_without_application(house)
    told = UI.run_until(60) do
      CONSOLE.text.include?('VistrelStudio has ended unexpectedly') && RunSampleHouse.command('EnableOrDisableLiveUpdatesCommand').state == 1
    end
    RunSampleHouse.fail!('the plug-in did not tell that the application ended, nor stopped') unless told
    puts "kill test: the host runs on; its message boxes: #{UI.messages.inspect}"
    SampleHouse.edit(house)
    UI.run_until(0.5) { false }
    Sketchup.quit
    puts 'kill test: the host ends'
  end
end

KillTestHost::CONSOLE = KillTestHost::Console.new($stdout)
$stdout = KillTestHost::CONSOLE
KillTestHost.run(ARGV.fetch(0))
