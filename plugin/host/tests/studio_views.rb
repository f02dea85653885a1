# What the tests of a person's run with the studio share: a run started on a model, the studio's
# window closed as a person closes it, the run's end, and the studio's views panel as a person
# uses it (the views it lists, a view made with its name and star).

require_relative 'document_test_support'
require_relative 'studio_run'

PANEL = 'MainView/ViewManagementView'

# A run on the model whose studio window shows it, the studio's stores of its start done and its
# tips closed.
def started(model, title)
  FileUtils.rm_f(StudioRun.console)
  run = StudioRun.new(model)
  studio = run.studio_window(title)
  check(studio, "the studio shows #{title}: #{run.said}")
  check(run.until_true { StudioRun.console_says?('syncPreset') }, "the studio chose its settings: #{run.said}")
  check(run.close_tips, "the tips show at the start and Escape closes them: #{run.said}")
  [run, studio]
end

# The studio's window closed as a person closes it, brought to the front and Alt+F4, pressed again
# while the window stays: on two loaded cores a close once went unseen (the studio's window stayed
# in front, and the host waited for its end until the test's limit).
def close_studio(studio)
  3.times do |press|
    return false unless OwnDisplay.activate(studio) && OwnDisplay.keys('alt+F4')
    return true if StudioRun.until_true(20) { !OwnDisplay.viewable?(studio) }

    puts "the studio's window #{studio} stayed after Alt+F4 #{press + 1} time(s)"
  end
  false
end

# A run's end, once its studio's window has gone with it.
def ended(run, studio)
  ended = run.ended
  ended && run.until_true { OwnDisplay.viewable_windows(nil, pattern: ' - Vistrel$').empty? } && ended
end

# The names the panel's list of views (or of favourites) shows; none while it has not answered.
def shown(run, list)
  answer = run.studio("texts #{PANEL}/#{list}").to_s
  answer.start_with?('OK') ? answer.delete_prefix('OK').strip.split("\t") - %w[tables kept] : nil
end

def open_views_panel(run)
  check(run.studio('click MainView/viewManagementButton') == 'OK' &&
        run.studio_until("visible #{PANEL}") { |a| a == 'OK 1' }, 'the views panel opens')
end

# A view made in the panel as a person makes it (Create View, its name, the star, Create), once
# the host has it.
def make_view(run, name, star: false)
  steps = ["click #{PANEL}/createView", "type #{PANEL}/viewsNameEdit #{name}"]
  steps << "click #{PANEL}/viewsFavoriteButton" if star
  steps << "click #{PANEL}/create"
  steps.each do |step|
    answer = run.studio(step)
    check(answer == 'OK', "#{step}: #{answer}")
  end
  check(run.until_true { shown(run, 'list')&.include?(name) }, "the panel lists #{name}")
  check(run.until_true { StudioRun.console_says?(" : #{name}\n") }, "the host has the view #{name}")
end
