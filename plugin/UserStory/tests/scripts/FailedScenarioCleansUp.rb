# A scenario that fails still takes away the scene it added. The stand-in host here drops the
# rename of the rename scenario's scene, so that scenario waits for the renamed view in vain and
# fails; its clean-up erases the scene all the same, the scenarios after it pass, and the run
# leaves the model with the scenes it had (ScenarioRun.rb checks both).
#
#   ruby FailedScenarioCleansUp.rb <empty|simple> [!]<case>...   (as ScenarioRun.rb)

require_relative ENV.fetch('VISTREL_HOST_DIR') + '/sketchup'

module Sketchup
  class Page
    alias_method :vistrel_test_rename, :name=

    def name=(text)
      vistrel_test_rename(text) unless text == 'Test View Renamed'
    end
  end
end

load File.join(__dir__, 'ScenarioRun.rb')
