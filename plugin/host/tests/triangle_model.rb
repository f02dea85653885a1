# Writes a glTF 2.0 binary (.glb) of about N triangles, laid out as a person's large model: a
# floor of square tiles, each its own mesh and node (a group in the host), of gently bumped
# quads in four materials. For the export test of a large model and the host's open benchmark.
#
#   ruby plugin/host/tests/triangle_model.rb TRIANGLES OUT.glb

require 'json'

module TriangleModel
  QUADS = 20        # quads along a tile's side: 800 triangles a tile
  TILE = 4.0        # metres

  module_function

  # How many tiles hold at least `triangles`: whole tiles, at least one.
  def tiles_for(triangles) = [(triangles.to_f / (2 * QUADS * QUADS)).ceil, 1].max

  # Writes the file; answers the triangles it holds.
  def write(triangles, path)
    tiles = tiles_for(triangles)
    row = Math.sqrt(tiles).ceil
    bin = +''.b
    gltf = { 'asset' => { 'version' => '2.0', 'generator' => 'Vistrel bench triangle_model' }, 'scene' => 0,
             'scenes' => [{ 'nodes' => [] }], 'nodes' => [], 'meshes' => [], 'accessors' => [], 'bufferViews' => [],
             'materials' => [[0.8, 0.3, 0.2], [0.7, 0.7, 0.65], [0.3, 0.5, 0.7], [0.4, 0.6, 0.3]].each_with_index.map do |c, i|
               { 'name' => "Finish #{i + 1}", 'pbrMetallicRoughness' => { 'baseColorFactor' => c + [1.0] } }
             end }
    view = lambda do |bytes, target|
      bin << "\0" * (-bin.bytesize % 4)
      gltf['bufferViews'] << { 'buffer' => 0, 'byteOffset' => bin.bytesize, 'byteLength' => bytes.bytesize, 'target' => target }
      bin << bytes
      gltf['bufferViews'].length - 1
    end
    side = QUADS + 1
    indices = []
    QUADS.times do |j|
      QUADS.times do |i|
        a = j * side + i
        indices.push(a, a + side, a + 1, a + 1, a + side, a + side + 1)
      end
    end
    index_view = view.call(indices.pack('L<*'), 34_963)
    gltf['accessors'] << { 'bufferView' => index_view, 'componentType' => 5125, 'count' => indices.length, 'type' => 'SCALAR' }
    tiles.times do |t|
      positions = []
      side.times do |j|
        side.times do |i|
          x = i * TILE / QUADS
          z = -j * TILE / QUADS
          positions.push(x, 0.05 * Math.sin(x * 3.1 + t) * Math.cos(z * 2.3), z)
        end
      end
      xs = positions.each_slice(3).map(&:first)
      ys = positions.each_slice(3).map { |p| p[1] }
      zs = positions.each_slice(3).map(&:last)
      gltf['accessors'] << { 'bufferView' => view.call(positions.pack('e*'), 34_962), 'componentType' => 5126,
                             'count' => side * side, 'type' => 'VEC3',
                             'min' => [xs.min, ys.min, zs.min], 'max' => [xs.max, ys.max, zs.max] }
      gltf['meshes'] << { 'name' => "Tile #{t + 1}",
                          'primitives' => [{ 'attributes' => { 'POSITION' => gltf['accessors'].length - 1 },
                                             'indices' => 0, 'material' => t % 4 }] }
      gltf['nodes'] << { 'name' => "Tile #{t + 1}", 'mesh' => t,
                         'translation' => [(t % row) * TILE * 1.05, 0.0, -(t / row) * TILE * 1.05] }
      gltf['scenes'][0]['nodes'] << t
    end
    gltf['buffers'] = [{ 'byteLength' => bin.bytesize }]
    json = JSON.generate(gltf)
    json << ' ' * (-json.bytesize % 4)
    bin << "\0" * (-bin.bytesize % 4)
    File.open(path, 'wb') do |file|
      file.write([0x46546C67, 2, 28 + json.bytesize + bin.bytesize].pack('L<3'))
      file.write([json.bytesize, 0x4E4F534A].pack('L<2'), json)
      file.write([bin.bytesize, 0x004E4942].pack('L<2'), bin)
    end
    tiles * 2 * QUADS * QUADS
  end
end

if $PROGRAM_NAME == __FILE__
  abort 'use: ruby triangle_model.rb TRIANGLES OUT.glb' unless ARGV.length == 2

  puts "#{TriangleModel.write(Integer(ARGV[0]), ARGV[1])} triangles in #{ARGV[1]}"
end
