# The host's side of the open benchmark (HostOpenBench.cpp): the stand-in host opens a model,
# loads the real plug-in and starts VistrelStudio through it, as the main job does, and waits
# until the renderer has drawn the first frame of the model whole. Prints each phase's end in
# seconds since the host started, one "phase NAME SECONDS" line each, then "shown SECONDS" and
# the host's peak resident memory ("host_peak_mib MIB").
#
#   ruby bench/host_open.rb MODEL.glb      (environment as for RunSampleHouse.rb)

require_relative '../plugin/host/samples/RunSampleHouse'

module HostOpen
  module_function

  def seconds(since) = Process.clock_gettime(Process::CLOCK_MONOTONIC) - since

  def run(model)
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    $stdout.sync = true
    host = RunSampleHouse
    host.install_console
    Sketchup::Tools.points_for_person = true
    renderer_from = host.renderer_log_size
    Sketchup.open_file(model)
    puts "phase opened #{format('%.2f', seconds(started))}"
    host.load_plugin
    host.command('StartVistrelCommand').invoke
    puts "phase started #{format('%.2f', seconds(started))}"
    host.wait_for_world_update(0)
    puts "phase arrived #{format('%.2f', seconds(started))}"
    host.wait_for_world_switch(0)
    puts "phase switched #{format('%.2f', seconds(started))}"
    host.poll_until(host::UPDATE_WAIT) { host.switched_world_loaded?(renderer_from) } or
      host.fail!('the renderer did not draw the model whole')
    puts "shown #{format('%.2f', seconds(started))}"
    puts "host_peak_mib #{File.read('/proc/self/status')[/VmHWM:\s+(\d+)/, 1].to_i / 1024}"
    host.quit_host
  rescue Sketchup::ModelFileError => e
    host.fail!("the model could not be opened: #{e.message}")
  end
end

HostOpen.run(File.expand_path(ARGV.fetch(0))) if $PROGRAM_NAME == __FILE__
