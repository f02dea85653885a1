# The stand-in host of the studio's cross-process tests: opens a small model (a grey ground plane
# seen from above, a red block on it, one scene "Top"), loads the real plug-in, starts
# VistrelStudio through its start button and, once the studio has drawn the model, prints
# "HOST READY". Then it takes one command a line on its standard input and answers each with one
# line starting "HOST " ("HOST ERROR <why>" when it cannot). A wait ends with what it waits for
# or with the studio's end (its answer then the last state seen), never with the clock.
#
#   ruby StudioHost.rb day|night     the sun at noon or below the horizon
#
# The start button is the plug-in's command StartVistrelCommand; commands are named by the ids the
# plug-in gives them (the same in every language), never by their shown titles.
#
#   command ID          runs the plug-in's command of that id (as its toolbar button does)
#   title ID            "HOST TITLE <text>" the command's shown title
#   new-model           opens a second model like the first, "StudioHost 2" (File > New), and
#                       makes it the active one; "HOST OK". The commands act on the active model.
#   scenes              "HOST SCENES a|b|..." the model's scene names
#   add-scene NAME      adds a scene (the host's own way), "HOST OK"
#   delete-scene NAME   deletes the scene (the host's own way), "HOST OK"
#   wait-scene NAME     waits until a scene of that name exists, "HOST OK" or "HOST ERROR"
#   place X Y X Y       the active tool's clicks on the ground at the two points (inches);
#                       "HOST PLACED <definition name>" of the entity it added
#   place-asset X Y     once the plug-in has handed the host a component to place: the component
#                       tool's click on the ground at the point (inches), then Escape, as the
#                       designer places an asset; "HOST PLACED <definition name> <asset id>" of
#                       the instance it added
#   look EX EY EZ TX TY TZ  the view's camera at the eye, looking at the target (inches), as a
#                       person turns the host's view; "HOST OK"
#   select-scene NAME   selects the scene (the host's own way, which moves its camera); "HOST OK"
#   wait-selected-scene NAME  waits until the selected scene is NAME, "HOST SCENE <name>"
#   points-for-person   the host puts down what a tool places, as for a person (the tool gets
#                       its two points where the view looks and below it); "HOST OK"
#   wait-placed DEFINITION  waits until an instance of the definition stands in the model,
#                       "HOST PLACED <definition name>"
#   instances DEFINITION N  waits until N instances of the definition stand in the model,
#                       "HOST INSTANCES <n>"
#   faces DEFINITION    "HOST FACES <n>" the faces of the named component definition's own
#                       entities (a placed light's proxy geometry)
#   colour MATERIAL     "HOST COLOUR r g b" of the model's material
#   wait-colour MATERIAL R G B  waits until the material has that colour, "HOST COLOUR r g b"
#   set-texture MATERIAL FILE  gives the material the image file as its texture (the host's own
#                       way), "HOST OK"
#   wait-texture MATERIAL  waits until the material has a texture, "HOST TEXTURE <file name>"
#                       ("HOST TEXTURE none" when it has none)
#   wait-current NAME   waits until the model's current material is NAME (as the studio's
#                       materials window selects it), "HOST OK" or "HOST ERROR"
#   wait-file PATH      waits until the file exists (one the plug-in writes in this process, such
#                       as an exported material package), "HOST OK" or "HOST ERROR"
#   section-plane A B C D  a section plane through the model (a x + b y + c z + d = 0, inches),
#                       made the active one in one operation, as a person places it; "HOST OK"
#   section-plane none  no active section plane any more (in one operation), "HOST OK"
#   undo-step           "HOST UNDO-STEP <name>" of what the host's Edit > Undo takes back,
#                       "HOST UNDO-STEP none" when there is nothing (the menu item is greyed)
#   records DICTIONARY [N]  "HOST RECORDS <n>" the records the model's own attribute dictionary
#                       of that name holds (what the plug-in keeps of the document); with N, once
#                       it holds at least N
#   button ID           once the host's window shows (VISTREL_HOST_WINDOW=1), "HOST BUTTON x y w h"
#                       where the command's toolbar button lies on the screen
#   window              once the host's window shows, "HOST WINDOW id": the X window inside it (whose
#                       parent is the window titled "SketchUp")
#   updates             "HOST UPDATES <n>" the world updates the studio has drawn
#   wait-updates N      waits until the studio has drawn more than N, "HOST UPDATES <n>"
#   wait-log TEXT       waits until a line of the studio's log holds TEXT, "HOST OK" or "HOST ERROR"
#   quit                ends the host, which closes the studio; "HOST ENDED"
# Closing the host's window ends it too (once its question about changes is answered), with the
# same "HOST ENDED".
#
# Environment: VISTREL_HOST_DIR (the stand-in host), VISTREL_PLUGIN_DATA_DIR,
# VISTREL_PLUGIN_BINARY_DIR, VISTREL_APPLICATION_PATH and VISTREL_LOG_PATH (the studio's log,
# which tells when it has drawn an update), as for the main job's host. With
# STUDIO_HOST_TICK_BETWEEN_MESSAGES set, the host's next tick comes between any two of the
# studio's messages, as on a loaded machine it may: a timer of no delay that the plug-in starts
# while it takes the studio's messages runs before it takes the next one.

STDERR.reopen(STDOUT)
STDOUT.sync = true
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'sketchup')
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'console')
require_relative File.join(ENV.fetch('VISTREL_HOST_DIR'), 'tests', 'host_ticks')

module StudioHost
  # How long the studio may take to close once the host quits.
  WAIT = 60.0
  # The studio's time follows the machine's load (a sanitized studio beside fourteen others took
  # more than a minute to draw its first model): a wait ends with what it waits for, with the
  # studio's process or with the test's, and a studio that hangs ends with the test's own time
  # limit.
  START_WAIT = 3600.0

  module_function

  def say(text) = $stdout.terminal.puts("HOST #{text}")

  def fail!(why)
    say("ERROR #{why}")
    exit 1
  end

  def command(id) = defined?(Vistrel::COMMANDS) ? Vistrel::COMMANDS[id] : nil

  def count(text)
    File.foreach(ENV.fetch('VISTREL_LOG_PATH')).count { |line| line.include?(text) }
  rescue SystemCallError
    0
  end

  def drawn_updates = count('World update switched in')

  # The process id of the studio the plug-in started (a child of this process that has not ended);
  # nil when none.
  def studio_process
    Dir.glob('/proc/[0-9]*/stat').each do |path|
      return File.basename(File.dirname(path)).to_i if studio_stat?(File.read(path))
    rescue SystemCallError
      next
    end
    nil
  end

  def studio_stat?(text)
    fields = text[(text.rindex(')') + 2)..].split
    text.include?('(VistrelStudio)') && fields[1].to_i == Process.pid && fields[0] != 'Z'
  end

  # Whether that studio still runs (its process has not ended, nor ended unreaped).
  def studio_runs?(pid)
    studio_stat?(File.read("/proc/#{pid}/stat"))
  rescue SystemCallError
    false
  end

  # Whether a studio the plug-in started still runs: the one seen last, or one started since.
  def studio_alive?
    @studio = studio_process unless @studio && studio_runs?(@studio)
    !@studio.nil?
  end

  # Waits until the block holds, the studio has ended or the test has (it leaves this host to the
  # system's first process); whether the block held.
  def until_decided(&holds)
    UI.run_until(START_WAIT) { holds.call || !studio_alive? || Process.ppid != @test }
    holds.call
  end

  def build(model, night, title = 'StudioHost')
    model.title = title
    ground = model.materials.add('Ground')
    ground.color = Sketchup::Color.new(150, 150, 150)
    block = model.materials.add('Block')
    block.color = Sketchup::Color.new(200, 40, 40)
    model.entities.add_face([-2000, -2000, 0], [2000, -2000, 0], [2000, 2000, 0], [-2000, 2000, 0]).material = ground
    box = model.entities.add_group
    [[[-60, -60, 0], [60, -60, 0], [60, -60, 80], [-60, -60, 80]],
     [[60, -60, 0], [60, 60, 0], [60, 60, 80], [60, -60, 80]],
     [[60, 60, 0], [-60, 60, 0], [-60, 60, 80], [60, 60, 80]],
     [[-60, 60, 0], [-60, -60, 0], [-60, -60, 80], [-60, 60, 80]],
     [[-60, -60, 80], [60, -60, 80], [60, 60, 80], [-60, 60, 80]]].each do |points|
      box.entities.add_face(*points).material = block
    end
    shadow = model.shadow_info
    shadow['Latitude'] = 48.2
    shadow['Longitude'] = 16.37
    shadow['TZOffset'] = 2.0
    # 20 June 2020 at 13:00 or at 01:00 local time.
    shadow['ShadowTime_time_t'] = night ? 1_592_614_800 : 1_592_658_000
    shadow['DisplayShadows'] = true
    model.active_view.camera = Sketchup::Camera.new([0, -900, 1400], [0, 0, 0], [0, 0, 1])
    model.pages.add('Top')
    # As a model opened from its file, it has nothing to undo.
    model.undo_history.clear
  end

  # Where the command's button lies in the host's window: [x, y, width, height] on the screen.
  def button(id)
    window = UI.host_window or return nil
    found = command(id) or return nil
    until_decided { window.placed? && (index = window.commands.index(found)) && window.places[index] }
  end

  # The active tool's move and clicks at each point, as a person places a light.
  def place(model, points)
    tool = model.tools.active_tool or return say('ERROR no tool is active')
    before = model.entities.to_a.length
    view = model.active_view
    points.each do |point|
      s = view.screen_coords(Geom::Point3d.new(*point, 0))
      tool.onMouseMove(0, s.x.round, s.y.round, view)
      # The first click at a point starts its rubber band, the second puts it down.
      2.times { tool.onLButtonDown(0, s.x.round, s.y.round, view) }
    end
    added = model.entities.to_a[before..] || []
    entity = added.reverse.find { |e| e.respond_to?(:definition) }
    entity ? say("PLACED #{entity.definition.name}") : say('ERROR nothing was placed')
  end

  # The host's component tool placing what the plug-in hands it: a click where the point shows
  # in the view, then Escape, which gives the selection tool back.
  def place_asset(model, point)
    until_decided { model.tools.active_tool_id == 21_013 } or return say('ERROR no component is being placed')
    s = model.active_view.screen_coords(Geom::Point3d.new(*point, 0))
    instance = model.click_component_tool(s.x.round, s.y.round) or return say('ERROR nothing was placed')
    model.select_tool(nil)
    say("PLACED #{instance.definition.name} #{instance.definition.get_attribute('Vistrel.Asset', 'Id')}")
  end

  def run(model, line, night)
    words = line.split
    case words.first
    when 'new-model'
      build(Sketchup.new_model, night, 'StudioHost 2')
      say('OK')
    when 'command'
      found = command(words[1].to_s) or return say("ERROR no command #{words[1]}")
      found.invoke
      say('OK')
    when 'title'
      found = command(words[1].to_s) or return say("ERROR no command #{words[1]}")
      say("TITLE #{found.menu_text}")
    when 'scenes' then say("SCENES #{model.pages.to_a.map(&:name).join('|')}")
    when 'add-scene'
      model.pages.add(words[1..].join(' '))
      say('OK')
    when 'delete-scene'
      name = words[1..].join(' ')
      page = model.pages.to_a.find { |p| p.name == name } or return say("ERROR no scene #{name}")
      model.pages.erase(page)
      say('OK')
    when 'wait-scene'
      name = words[1..].join(' ')
      until_decided { model.pages.to_a.any? { |p| p.name == name } } ? say('OK') : say("ERROR no scene #{name}")
    when 'place'
      numbers = words[1..].map { |w| Float(w, exception: false) }
      return say('ERROR place takes four numbers') unless numbers.length == 4 && numbers.all?

      place(model, numbers.each_slice(2).to_a)
    when 'place-asset'
      numbers = words[1..].map { |w| Float(w, exception: false) }
      return say('ERROR place-asset takes two numbers') unless numbers.length == 2 && numbers.all?

      place_asset(model, numbers)
    when 'look'
      numbers = words[1..].map { |w| Float(w, exception: false) }
      return say('ERROR look takes six numbers') unless numbers.length == 6 && numbers.all?

      model.active_view.camera = Sketchup::Camera.new(numbers[0, 3], numbers[3, 3], [0, 0, 1])
      say('OK')
    when 'select-scene'
      name = words[1..].join(' ')
      page = model.pages.to_a.find { |p| p.name == name } or return say("ERROR no scene #{name}")
      model.pages.selected_page = page
      say('OK')
    when 'wait-selected-scene'
      name = words[1..].join(' ')
      until_decided { model.pages.selected_page&.name == name }
      say("SCENE #{model.pages.selected_page&.name}")
    when 'points-for-person'
      Sketchup::Tools.points_for_person = true
      say('OK')
    when 'instances'
      name = words[1].to_s
      wanted = Integer(words[2].to_s, exception: false) or return say('ERROR instances takes a definition and a number')
      count = -> { model.entities.to_a.count { |e| e.respond_to?(:definition) && e.definition.name == name } }
      until_decided { count.call == wanted }
      say("INSTANCES #{count.call}")
    when 'wait-placed'
      name = words[1].to_s
      placed = until_decided { model.entities.any? { |e| e.respond_to?(:definition) && e.definition.name == name } }
      placed ? say("PLACED #{name}") : say("ERROR nothing named #{name} was placed")
    when 'faces'
      definition = model.definitions[words[1].to_s] or return say("ERROR no definition #{words[1]}")
      say("FACES #{definition.entities.grep(Sketchup::Face).length}")
    when 'colour'
      material = model.materials[words[1].to_s] or return say("ERROR no material #{words[1]}")
      say("COLOUR #{material.color.red} #{material.color.green} #{material.color.blue}")
    when 'wait-colour'
      material = model.materials[words[1].to_s] or return say("ERROR no material #{words[1]}")
      wanted = words[2..].map { |w| Integer(w, exception: false) }
      return say('ERROR wait-colour takes a material and three numbers') unless wanted.length == 3 && wanted.all?

      until_decided { [material.color.red, material.color.green, material.color.blue] == wanted }
      say("COLOUR #{material.color.red} #{material.color.green} #{material.color.blue}")
    when 'set-texture'
      material = model.materials[words[1].to_s] or return say("ERROR no material #{words[1]}")
      File.file?(words[2].to_s) or return say("ERROR no file #{words[2]}")
      material.texture = words[2]
      say('OK')
    when 'wait-texture'
      material = model.materials[words[1].to_s] or return say("ERROR no material #{words[1]}")
      until_decided { material.texture }
      say("TEXTURE #{material.texture ? File.basename(material.texture.filename) : 'none'}")
    when 'wait-current'
      name = words[1..].join(' ')
      until_decided { model.materials.current&.name == name } ? say('OK') : say("ERROR current is #{model.materials.current&.name.inspect}")
    when 'wait-file'
      path = words[1..].join(' ')
      until_decided { File.file?(path) } ? say('OK') : say("ERROR no file #{path}")
    when 'section-plane'
      plane = words[1] == 'none' ? nil : words[1..].map { |w| Float(w, exception: false) }
      return say('ERROR section-plane takes four numbers or none') unless plane.nil? || (plane.length == 4 && plane.all?)

      model.start_operation('Section Plane', true)
      if plane
        model.entities.add_section_plane(plane)
      else
        model.entities.active_section_plane = nil
      end
      model.commit_operation
      say('OK')
    when 'undo-step'
      history = model.undo_history
      say("UNDO-STEP #{history.can_undo? ? history.undo_name || 'unnamed' : 'none'}")
    when 'records'
      records = -> { model.attribute_dictionary(words[1].to_s)&.length.to_i }
      least = Integer(words[2] || '0', exception: false) or return say('ERROR records takes a dictionary and a number')
      until_decided { records.call >= least }
      say("RECORDS #{records.call}")
    when 'button'
      place = button(words[1].to_s) or return say("ERROR no button #{words[1]} in the host's window")
      say("BUTTON #{place.join(' ')}")
    when 'window'
      inside = until_decided { (window = UI.host_window) && window.placed? && window.inside }
      inside ? say("WINDOW #{inside}") : say("ERROR the host's window is not on the screen")
    when 'updates' then say("UPDATES #{drawn_updates}")
    when 'wait-log'
      text = words[1..].join(' ')
      until_decided { count(text).positive? } ? say('OK') : say("ERROR the studio's log holds no #{text}")
    when 'wait-updates'
      seen = Integer(words[1].to_s, exception: false) or return say('ERROR wait-updates takes a number')
      until_decided { drawn_updates > seen }
      say("UPDATES #{drawn_updates}")
    else say("ERROR unknown command #{words.first}")
    end
  end

  def main(night)
    log = ENV.fetch('VISTREL_LOG_PATH')
    Sketchup::RubyConsole.install(File.join(File.dirname(log), 'host-console.log'))
    model = Sketchup.active_model
    build(model, night)
    HostTicks.between_messages! if ENV['STUDIO_HOST_TICK_BETWEEN_MESSAGES']
    Sketchup.register_extension('Vistrel For SketchUp', File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb'))
    $LOAD_PATH.unshift(ENV.fetch('VISTREL_PLUGIN_BINARY_DIR'))
    require File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb')
    fail!("the plug-in could not start: #{UI.messages.inspect}") unless UI.messages.empty?
    start = command('StartVistrelCommand') or fail!('the plug-in added no start button')
    start.invoke
    @studio = studio_process or fail!('the plug-in started no studio')
    @test = Process.ppid
    until_decided { drawn_updates.positive? } or fail!("the studio drew no model: it ended or its test did (log #{log})")
    say('READY')
    pending = +''
    loop do
      # Its window closed (and what it asked answered), the host ends.
      break if UI.run_until(0.05) { Sketchup.quit? }

      begin
        pending << $stdin.read_nonblock(4096)
      rescue IO::WaitReadable
        next
      rescue EOFError
        break
      end
      while (line = pending.slice!(/\A[^\n]*\n/))
        line = line.chomp
        return quit if line == 'quit'

        run(Sketchup.active_model, line, night)
      end
    end
    quit
  end

  # The studio: the plug-in starts it as a child of this host.
  def studio_running? = !studio_process.nil?

  # Ends the host; the plug-in closes the studio, which this waits for.
  def quit
    Sketchup.quit
    UI.run_until(WAIT) { !studio_running? }
    say(studio_running? ? 'ERROR the studio did not close' : 'ENDED')
  end
end

StudioHost.main(ARGV.first == 'night') if $PROGRAM_NAME == __FILE__
