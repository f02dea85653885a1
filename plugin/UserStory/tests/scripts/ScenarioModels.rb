# The host models that the in-host scenarios expect, built in the stand-in host before the
# plug-in is loaded.
#
# The simple model: the document "ViewAndPreset1" with three visual presets stored in it (the
# first one active), three groups of faces in the default material (a world of one material and
# three models with one instance each), and three scenes: "Scene 1" hides the first group,
# "Scene 2" the second, "Scene 3" the first and the third. Painted, the faces take a red material
# of the model's own, which a test reading the screen looks for. Linked, "Scene 1" and "Scene 2"
# keep views of their own that link them to the second and the third preset.

module ScenarioModels
  PRESET_IDS = %w[6e4111fb-b9a6-4a81-b13b-a12e21070fa5 e5ea9379-83d0-4044-b6d5-a72a4d8c6a58
                  fa8b7b06-4186-4e53-bf80-e0d8ffbc97d3].freeze
  ACTIVE_PRESET_KEY = 'd8e4b713-533b-421b-8b11-a961385e4b37'

  module_function

  def box(entities, x, material)
    face = entities.add_face([x, 0, 0], [x + 50, 0, 0], [x + 50, 50, 0], [x, 50, 0])
    face.material = material if material
    face
  end

  VIEW_IDS = %w[3f0c2a9e-5b7d-4e1a-9c6f-1d2e3f4a5b6c 7a8b9c0d-1e2f-4a3b-8c4d-5e6f7a8b9c0d].freeze

  def simple(model, painted: false, linked: false)
    model.title = 'ViewAndPreset1'
    paint = nil
    if painted
      paint = model.materials.add('Paint')
      paint.color = Sketchup::Color.new(200, 60, 40)
    end
    groups = (0...3).map do |i|
      group = model.entities.add_group
      box(group.entities, i * 100, paint)
      group
    end
    settings = model.attribute_dictionary('Vistrel.EmbeddedSettings', true)
    PRESET_IDS.each_with_index do |id, i|
      settings[id] = %({"Name": "Preset #{i + 1}", "Settings": {}})
    end
    settings[ACTIVE_PRESET_KEY] =
      %({"Name": "Active", "Settings": {"Settings": {"ActivePresetSetting": {"Value": "#{PRESET_IDS[0]}"}}}})
    hidden = [[groups[0]], [groups[1]], [groups[0], groups[2]]]
    hidden.each_with_index do |entities, i|
      page = model.pages.add("Scene #{i + 1}")
      entities.each { |e| page.hide_entity(e) }
    end
    if linked
      views = model.attribute_dictionary('Vistrel.EmbeddedVistrelViews', true)
      VIEW_IDS.each_with_index do |id, i|
        views[id] = %({"Name": "Scene #{i + 1}", "VistrelView": {"ViewReference": {"TypeName": "ViewReference",
          "Version": 1, "Name": "Scene #{i + 1}"}, "VisualSettings": {"TypeName": "Preset", "Version": 1,
          "Identifier": "#{PRESET_IDS[i + 1]}", "Name": "Preset #{i + 2}"}}})
      end
    end
    model.pages.selected_page = model.pages[2]
    groups
  end
end
