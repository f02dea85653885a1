# What the host's document tests share: the host, the glTF fixtures, and a check that ends the
# test with a failure.

require_relative '../sketchup'
require_relative 'gltf_fixtures'
require 'tmpdir'

def check(condition, message)
  return if condition

  warn "FAILED: #{message}"
  exit 1
end

INCH = 1 / 0.0254

def near?(a, b, tolerance = 1e-3) = a.to_a.zip(b.to_a).all? { |x, y| (x - y).abs <= tolerance }
