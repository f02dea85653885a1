# Every icon the plug-in's commands name is there once the build has run: the host finds each
# command's small and large icon (one file for both) in the plug-in folder beside the loader, a
# PNG picture of the toolbar's size that draws something. The icons need no application.
require_relative 'PluginTestSupport'
require 'zlib'
include PluginTestSupport

ICON_SIZE = 24

# The size and the number of pixels that are not fully transparent of an 8-bit RGBA PNG file
# (not interlaced), or a word on what else it is.
def png_coverage(path)
  bytes = File.binread(path)
  return 'no PNG signature' unless bytes.start_with?("\x89PNG\r\n\x1a\n".b)

  chunks = {}
  offset = 8
  while offset + 8 <= bytes.bytesize
    length, type = bytes.byteslice(offset, 8).unpack('Na4')
    (chunks[type] ||= +''.b) << bytes.byteslice(offset + 8, length)
    offset += 12 + length
  end
  width, height, depth, colour, _, _, interlace = chunks.fetch('IHDR').unpack('NNCCCCC')
  return "#{depth}-bit colour type #{colour}, interlace #{interlace}" unless [depth, colour, interlace] == [8, 6, 0]

  stride = width * 4
  data = Zlib::Inflate.inflate(chunks.fetch('IDAT'))
  previous = Array.new(stride, 0)
  covered = 0
  height.times do |y|
    filter = data.getbyte(y * (stride + 1))
    row = data.byteslice(y * (stride + 1) + 1, stride).bytes
    row.each_index do |i|
      left = i >= 4 ? row[i - 4] : 0
      up = previous[i]
      corner = i >= 4 ? previous[i - 4] : 0
      guess = left + up - corner
      paeth = [left, up, corner].min_by { |v| (guess - v).abs }
      row[i] = (row[i] + [0, left, up, (left + up) / 2, paeth][filter]) & 0xff
    end
    covered += row.each_slice(4).count { |pixel| pixel[3].positive? }
    previous = row
  end
  [width, height, covered]
end

ENV.delete('VISTREL_APPLICATION_PATH')
load_plugin
resources = File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_plugin', 'Resources')
commands = submenu.items.grep(UI::Command)
check_equal(Vistrel::COMMANDS.values.sort_by(&:object_id), commands.sort_by(&:object_id), "the menu's commands")
commands.each do |command|
  id = Vistrel::COMMANDS.key(command)
  icon = command.small_icon
  check_equal(icon, command.large_icon, "#{id}: one file for both icon sizes")
  check_equal(resources, File.dirname(icon.to_s), "#{id}: its icon's folder")
  check(File.file?(icon), "#{id}: its icon #{icon} exists")
  width, height, covered = png_coverage(icon)
  check_equal([ICON_SIZE, ICON_SIZE], [width, height], "#{id}: the size of #{File.basename(icon)}")
  check(covered > ICON_SIZE * ICON_SIZE / 8, "#{id}: #{File.basename(icon)} draws on #{covered} pixels")
end
Sketchup.quit
UI.run_until(0.05) { false }
puts 'PASSED'
