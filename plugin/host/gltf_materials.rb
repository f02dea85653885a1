# What a glTF material and a punctual light are in the host, and back: the plug-in reads a
# material's renderer properties from its dictionary "Vistrel.Material" (key "MaterialData", the
# material editor's XML record) and a light from its component definition's dictionary
# "Vistrel.Light" (key "LightData"), so an opened model carries the file's factors there, as a
# person would have set them with the plug-in; saving reads them back into glTF's terms.
#
# A material also keeps the glTF values it was made from and the record made of them (dictionary
# "Vistrel.GltfMaterial"): while the record is unchanged a save writes those values as they were;
# once a person edits the material, the record's values are written.

require 'json'

module Sketchup
  module GltfMaterials
    RECORD_DICTIONARY = 'Vistrel.Material'
    RECORD_KEY = 'MaterialData'
    SOURCE_DICTIONARY = 'Vistrel.GltfMaterial'
    LIGHT_DICTIONARY = 'Vistrel.Light'
    LIGHT_KEY = 'LightData'
    # The plug-in's own "emissive" keyword gives a bulb this strength: glTF's full emission (factor
    # 1, strength 1) is such a bulb.
    EMISSIVE_SCALE = 5000.0
    # A pane that transmits everything still shows as glass: reflections and a trace of its tint.
    TRANSMITTED_OPACITY = 0.1

    # glTF's defaults for what a material leaves out.
    DEFAULTS = { 'baseColorFactor' => [1.0, 1.0, 1.0, 1.0], 'metallicFactor' => 1.0, 'roughnessFactor' => 1.0,
                 'alphaMode' => 'OPAQUE', 'alphaCutoff' => 0.5, 'doubleSided' => false,
                 'emissiveFactor' => [0.0, 0.0, 0.0], 'emissiveStrength' => 1.0, 'transmissionFactor' => 0.0,
                 'ior' => 1.5, 'clearcoatFactor' => 0.0, 'clearcoatRoughnessFactor' => 0.0 }.freeze

    module_function

    # --- materials: glTF to the host ------------------------------------------------------------

    # The host material's alpha for glTF values: a blended material's alpha, less what a
    # transmitting one lets through.
    def opacity(values)
      alpha = values['alphaMode'] == 'BLEND' ? values['baseColorFactor'][3] : 1.0
      transmission = values['transmissionFactor'].clamp(0.0, 1.0)
      (alpha * (1.0 - transmission * (1.0 - TRANSMITTED_OPACITY))).clamp(0.0, 1.0)
    end

    # The plug-in's record (a Hash of its fields) for glTF values and the host colour (sRGB bytes).
    def record(values, color)
      emissive = values['emissiveFactor'].map { |c| c.clamp(0.0, 1.0) }
      strongest = emissive.max
      strength = strongest * values['emissiveStrength']
      emissive_color = strongest.positive? ? emissive.map { |c| GltfAxes.srgb_byte(c / strongest) } : [255, 255, 255]
      transmits = values['transmissionFactor'].positive? || values['alphaMode'] == 'BLEND'
      type = if strength.positive? then 'SELF_ILLUMINATED'
             elsif values['clearcoatFactor'].positive? then 'CLEARCOAT'
             else 'GENERIC'
             end
      { 'Type' => type, 'DoubleSided' => values['doubleSided'], 'Opacity' => opacity(values),
        'DiffuseColor' => color_text(color), 'ImageFade' => 1.0, 'EmissiveColor' => color_text(emissive_color),
        'EmissiveStrength' => strength * EMISSIVE_SCALE, 'TintColor' => color_text(transmits ? color : [255, 255, 255]),
        'Roughness' => values['roughnessFactor'].clamp(0.0, 1.0), 'BumpAmount' => 3.0, 'NormalMapIntensity' => 1.0,
        'Metallic' => values['metallicFactor'].clamp(0.0, 1.0), 'Specular' => 0.5,
        'IndexOfRefraction' => values['ior'], 'IsSolidGlass' => false, 'BumpMapType' => 'UNDEFINED',
        'TextureWidth' => 1.0, 'TextureHeight' => 1.0 }
    end

    RECORD_ORDER = %w[Type DoubleSided Opacity DiffuseColor ImageFade EmissiveColor EmissiveStrength TintColor
                      Roughness BumpAmount NormalMapIntensity Metallic Specular IndexOfRefraction IsSolidGlass
                      BumpMapType TextureWidth TextureHeight].freeze

    # The record as the plug-in stores it (its format version 4).
    def record_text(fields)
      elements = RECORD_ORDER.map { |name| "  <#{name}>#{value_text(fields[name])}</#{name}>\n" }.join
      "<?xml version=\"1.0\"?>\n<SketchupMaterial xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" " \
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"SketchupMaterial\" Version=\"4\">\n" \
        "#{elements}</SketchupMaterial>\n"
    end

    # The top-level fields of a stored record (texts), or nil when it is none.
    def record_fields(text)
      return nil unless text.is_a?(String) && text.include?('<SketchupMaterial')

      body = text[/<SketchupMaterial\b[^>]*>(.*)<\/SketchupMaterial>/m, 1] or return nil
      # Sub-records (textures, water, grass) hold elements of their own: leave them out.
      body = body.gsub(%r{<(\w+)>\s*<.*?</\1>}m, '')
      body.scan(%r{<(\w+)>([^<]*)</\1>}).to_h
    end

    def color_text(rgb) = format('#%02X%02X%02X', *rgb.first(3).map { |c| c.to_i.clamp(0, 255) })

    def value_text(value)
      case value
      when true, false then value.to_s
      when Float then (value == value.round && value.abs < 1e15 ? value.round.to_s : format('%.17g', value))
      else value.to_s
      end
    end

    # --- materials: the host to glTF ------------------------------------------------------------

    # glTF values of a host material: those it was made from while its record is unchanged, else
    # those of its record, else what the plug-in makes of a plain host material.
    def values_of(material)
      stored = material.get_attribute(RECORD_DICTIONARY, RECORD_KEY)
      source = material.attribute_dictionary(SOURCE_DICTIONARY)
      if source && stored && source['Record'] == stored
        values = JSON.parse(source['Values'].to_s) rescue nil
        if values.is_a?(Hash)
          values = DEFAULTS.merge(values)
          return values.merge('baseColorFactor' => base_factor(material, values))
        end
      end
      fields = record_fields(stored)
      fields ? from_record(fields, material) : plain(material)
    end

    # The plug-in's view of a material without a record: rough, not metal; glass when see-through.
    def plain(material)
      alpha = material.alpha
      DEFAULTS.merge('baseColorFactor' => base_factor(material), 'metallicFactor' => 0.0,
                     'roughnessFactor' => alpha < 1.0 ? 0.0 : 0.9, 'alphaMode' => alpha < 1.0 ? 'BLEND' : 'OPAQUE',
                     'doubleSided' => true)
    end

    def from_record(fields, material)
      number = ->(name, default) { Float(fields[name], exception: false) || default }
      strength = number.call('EmissiveStrength', 0.0) / EMISSIVE_SCALE
      emissive = strength.positive? ? hex_color(fields['EmissiveColor']).map { |c| GltfAxes.linear(c) } : [0.0] * 3
      opacity = material.alpha
      DEFAULTS.merge(
        'baseColorFactor' => base_factor(material), 'metallicFactor' => number.call('Metallic', 0.0),
        'roughnessFactor' => number.call('Roughness', 0.9), 'alphaMode' => opacity < 1.0 ? 'BLEND' : 'OPAQUE',
        'doubleSided' => fields['DoubleSided'] != 'false', 'emissiveFactor' => emissive,
        'emissiveStrength' => [strength, 1.0].max, 'ior' => number.call('IndexOfRefraction', 1.5),
        'clearcoatFactor' => fields['Type'] == 'CLEARCOAT' ? 1.0 : 0.0
      ).tap { |v| v['emissiveFactor'] = emissive.map { |c| c * strength / v['emissiveStrength'] } }
    end

    # The base colour factor: the host colour (white under a texture that is not tinted) and alpha;
    # the glTF values a material was made from while the host still has what they made.
    def base_factor(material, values = nil)
      tinted = material.texture.nil? || material.materialType == 2
      rgb = tinted && material.color ? material.color.to_a.first(3).map { |c| GltfAxes.linear(c) } : [1.0] * 3
      rgb = values['baseColorFactor'].first(3) if values && tinted && values['hostColor'] == material.color&.to_a&.first(3)
      alpha = values && (material.alpha - opacity(values)).abs < 1e-6 ? values['baseColorFactor'][3] : material.alpha
      rgb + [alpha]
    end

    def hex_color(text)
      digits = text.to_s[/\A#(?:[0-9A-Fa-f]{2})?([0-9A-Fa-f]{6})\z/, 1] or return [255, 255, 255]
      digits.scan(/../).map(&:hex)
    end

    # The glTF material of values: its pbrMetallicRoughness, alpha, emission and extensions.
    def gltf_material(values, name)
      pbr = { 'baseColorFactor' => values['baseColorFactor'], 'metallicFactor' => values['metallicFactor'],
              'roughnessFactor' => values['roughnessFactor'] }
      spec = { 'name' => name, 'pbrMetallicRoughness' => pbr, 'doubleSided' => values['doubleSided'] }
      spec['alphaMode'] = values['alphaMode'] unless values['alphaMode'] == 'OPAQUE'
      spec['alphaCutoff'] = values['alphaCutoff'] if values['alphaMode'] == 'MASK'
      spec['emissiveFactor'] = values['emissiveFactor'] if values['emissiveFactor'].any?(&:positive?)
      extensions = {}
      if values['emissiveStrength'] != 1.0 && spec['emissiveFactor']
        extensions['KHR_materials_emissive_strength'] = { 'emissiveStrength' => values['emissiveStrength'] }
      end
      if values['transmissionFactor'].positive?
        extensions['KHR_materials_transmission'] = { 'transmissionFactor' => values['transmissionFactor'] }
      end
      extensions['KHR_materials_ior'] = { 'ior' => values['ior'] } unless values['ior'] == 1.5
      if values['clearcoatFactor'].positive?
        extensions['KHR_materials_clearcoat'] = { 'clearcoatFactor' => values['clearcoatFactor'],
                                                  'clearcoatRoughnessFactor' => values['clearcoatRoughnessFactor'] }
      end
      spec['extensions'] = extensions unless extensions.empty?
      spec
    end

    # --- lights ---------------------------------------------------------------------------------

    LIGHT_KINDS = { 'point' => 'SketchupPointLight', 'spot' => 'SketchupSpotLight' }.freeze

    # The plug-in's stored light for a glTF punctual light (point or spot): glTF's candela as the
    # renderer's output (a point light's spreads over the whole sphere, a spot's is its beam's).
    def light_text(light)
      kind = LIGHT_KINDS.fetch(light['type'])
      luminosity = light['intensity'] * (light['type'] == 'point' ? 4 * Math::PI : 1.0)
      own = if light['type'] == 'spot'
              "  <BeamAngle>#{value_text(2.0 * light['outerConeAngle'])}</BeamAngle>\n"
            else
              "  <LightSourceRadius>0</LightSourceRadius>\n"
            end
      "<?xml version=\"1.0\"?>\n<SketchupLight xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" " \
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"#{kind}\">\n" \
        "  <Luminosity>#{value_text(luminosity)}</Luminosity>\n#{own}</SketchupLight>\n"
    end

    # The glTF punctual light of a stored light, or nil when it is none (lights of other shapes are
    # glTF's point lights of the same output).
    def gltf_light(text)
      return nil unless text.is_a?(String)

      kind = text[/xsi:type="(\w+)"/, 1] or return nil
      luminosity = Float(text[%r{<Luminosity>([^<]*)</Luminosity>}, 1], exception: false) || 1000.0
      if kind == 'SketchupSpotLight'
        beam = Float(text[%r{<BeamAngle>([^<]*)</BeamAngle>}, 1], exception: false) || Math::PI / 3
        outer = (beam / 2).clamp(1e-3, Math::PI / 2)
        return { 'type' => 'spot', 'intensity' => luminosity, 'spot' => { 'innerConeAngle' => 0.0, 'outerConeAngle' => outer } }
      end
      { 'type' => 'point', 'intensity' => luminosity / (4 * Math::PI) }
    end
  end
end

module Sketchup
  # The host holds its sun as a place and a time: a direction of a file's sun becomes the time of
  # day and year at which the sun stands at that height above the model's latitude, and the north
  # angle that turns it to that bearing.
  module GltfSun
    DICTIONARY = 'Vistrel.GltfSun'
    DAY = 24 * 3600

    module_function

    # Sets the shadow info's time and north angle so that its SunDirection is `direction` (host
    # axes, towards the sun), and shows shadows.
    def place(shadow_info, direction)
      x, y, z = direction
      altitude = Math.asin(z.clamp(-1.0, 1.0))
      year = Time.at(shadow_info['ShadowTime_time_t'].to_i).utc.year
      start = Time.utc(year, 1, 1).to_i
      probe = shadow_info.copy(nil)
      sun_at = lambda do |time|
        probe['ShadowTime_time_t'] = time
        probe['NorthAngle'] = 0.0
        probe['SunDirection'].to_a
      end
      miss = ->(time) { (Math.asin(sun_at.call(time)[2].clamp(-1.0, 1.0)) - altitude).abs }
      best = (0...183).flat_map { |d| (0...144).map { |m| start + d * 2 * DAY + m * 600 } }.min_by(&miss)
      best = ((best - 2 * DAY - 600)..(best + 2 * DAY + 600)).step(60).min_by(&miss)
      found = sun_at.call(best)
      bearing = Math.atan2(x, y) - Math.atan2(found[0], found[1])
      shadow_info['ShadowTime_time_t'] = best
      shadow_info['NorthAngle'] = (bearing * 180 / Math::PI) % 360.0
      shadow_info['DisplayShadows'] = true
    end
  end
end
